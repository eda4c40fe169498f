/*
 * Maps menu commands to function bits and edits the window's hints property over Qt's own X
 * connection. DeleteMenu reads the hints, makes the functions an explicit list, clears one bit and
 * writes the whole array back, so the other fields survive. The write is only queued until the
 * connection is flushed, which DrawMenuBar does. Off X11 the connection is null, and so is the
 * handle.
 */
#include "window/desktop/SystemMenu.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QtGui/QGuiApplication>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

namespace tallyline {

namespace {

// _MOTIF_WM_HINTS: five 32-bit fields. When the functions field is valid and holds FUNC_ALL,
// the other bits name the functions taken away; otherwise they name the functions offered.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kFuncAll = 1u << 0;
constexpr std::uint32_t kFuncResize = 1u << 1;
constexpr std::uint32_t kFuncMove = 1u << 2;
constexpr std::uint32_t kFuncMinimize = 1u << 3;
constexpr std::uint32_t kFuncMaximize = 1u << 4;
constexpr std::uint32_t kFuncClose = 1u << 5;
constexpr std::uint32_t kEveryFunction =
    kFuncResize | kFuncMove | kFuncMinimize | kFuncMaximize | kFuncClose;

using MotifHints = std::array<std::uint32_t, 5>;  // flags, functions, decorations, input, status

xcb_connection_t* X11Connection() {
    const auto* x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t HintsAtom(xcb_connection_t* connection) {
    static constexpr char kName[] = "_MOTIF_WM_HINTS";
    // The length leaves out the terminating zero. Passing 0 for only_if_exists creates the atom if
    // needed; waiting for the reply costs a round trip.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, sizeof kName - 1, kName), nullptr);
    xcb_atom_t atom = XCB_ATOM_NONE;
    if (reply) atom = reply->atom;
    std::free(reply);
    return atom;
}

// The window's hints; a window without the property offers every function.
MotifHints ReadHints(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom) {
    MotifHints hints{0, 0, 0, 0, 0};
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom, atom, 0, hints.size()), nullptr);
    // A missing property is answered with format 0, so the hints stay all zero, which
    // OfferedFunctions reads as everything offered.
    if (reply && reply->format == 32) {
        // The length is in bytes, hence the division by 4; a shorter property leaves the remaining
        // fields zero.
        const auto count = std::min<std::size_t>(
            static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4, hints.size());
        std::memcpy(hints.data(), xcb_get_property_value(reply), count * 4);
    }
    std::free(reply);
    return hints;
}

// The functions offered, as an explicit list without FUNC_ALL.
std::uint32_t OfferedFunctions(const MotifHints& hints) {
    if (!(hints[0] & kHintsFunctions)) return kEveryFunction;
    // For example, 0x03 (all except resize) gives 0x3E & ~0x03 = 0x3C: move, minimise, maximise
    // and close.
    if (hints[1] & kFuncAll) return kEveryFunction & ~hints[1];
    return hints[1] & kEveryFunction;
}

std::uint32_t FunctionOf(unsigned command) {
    switch (command) {
        case SC_SIZE:
            return kFuncResize;
        case SC_MOVE:
            return kFuncMove;
        case SC_MINIMIZE:
            return kFuncMinimize;
        case SC_MAXIMIZE:
            return kFuncMaximize;
        case SC_CLOSE:
            return kFuncClose;
        default:
            // Zero marks an unknown command, which DeleteMenu refuses.
            return 0;
    }
}

}  // namespace

SystemMenuHandle GetSystemMenu(WId hWnd, bool /*bRevert*/) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || hWnd == 0) return {};
    return {connection, static_cast<std::uint32_t>(hWnd)};
}

bool DeleteMenu(SystemMenuHandle hMenu, unsigned uPosition, unsigned uFlags) {
    const std::uint32_t function = FunctionOf(uPosition);
    if (!hMenu || uFlags != MF_BYCOMMAND || function == 0) return false;
    auto* connection = static_cast<xcb_connection_t*>(hMenu.connection);
    const xcb_atom_t atom = HintsAtom(connection);
    if (atom == XCB_ATOM_NONE) return false;
    MotifHints hints = ReadHints(connection, hMenu.window, atom);
    // Written as an explicit list: window managers such as openbox ignore the FUNC_ALL form.
    hints[1] = OfferedFunctions(hints) & ~function;
    // Set only after OfferedFunctions has looked at the flags: set earlier, a window without hints
    // would seem to offer nothing.
    hints[0] |= kHintsFunctions;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, hMenu.window, atom, atom, 32,
                        hints.size(), hints.data());
    // True means the request was queued; the server's answer is not checked.
    return true;
}

bool DrawMenuBar(WId hWnd) {
    xcb_connection_t* connection = X11Connection();
    if (!connection || hWnd == 0) return false;
    // xcb_flush returns a positive number on success.
    return xcb_flush(connection) > 0;
}

}  // namespace tallyline
