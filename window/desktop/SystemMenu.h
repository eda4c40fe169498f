#pragma once

#include <QtGui/qwindowdefs.h>

#include <cstdint>

namespace tallyline {

// A window's system menu, the way the window manager offers its commands (move, size,
// minimise, maximise, close). On X11 the window manager builds that menu from the window's
// _MOTIF_WM_HINTS property, so the layer reads and writes that property. Elsewhere (Wayland,
// the offscreen platform) no window has a menu that can be changed, and GetSystemMenu gives a
// null handle.

// A handle to one window's menu; null (false) when there is none.
struct SystemMenuHandle {
    void* connection = nullptr;  // the X connection, as Qt holds it
    std::uint32_t window = 0;
    explicit operator bool() const { return connection != nullptr; }
};

inline constexpr unsigned SC_SIZE = 0xF000;
inline constexpr unsigned SC_MOVE = 0xF010;
inline constexpr unsigned SC_MINIMIZE = 0xF020;
inline constexpr unsigned SC_MAXIMIZE = 0xF030;
inline constexpr unsigned SC_CLOSE = 0xF060;
inline constexpr unsigned MF_BYCOMMAND = 0x0000;
inline constexpr unsigned MF_BYPOSITION = 0x0400;

// The window's own, changeable copy of its menu; bRevert is accepted for the same call shape
// and has no copy to restore here.
SystemMenuHandle GetSystemMenu(WId hWnd, bool bRevert);

// Removes the command uPosition (with MF_BYCOMMAND) from the menu, keeping every other
// command as it was. Returns false for a null menu, an unknown command or MF_BYPOSITION.
bool DeleteMenu(SystemMenuHandle hMenu, unsigned uPosition, unsigned uFlags);

// Makes the window manager see the changed menu.
bool DrawMenuBar(WId hWnd);

}  // namespace tallyline
