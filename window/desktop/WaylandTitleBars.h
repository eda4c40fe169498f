#pragma once

namespace tallyline {

// Whether the window has to draw its own title bar: true when the program is going to run as
// a Wayland client (by its command line's -platform option, by QT_QPA_PLATFORM, or in a
// Wayland session) and the compositor offers no server-side decorations (no
// zxdg_decoration_manager_v1 global; weston and GNOME's compositor have none, KDE's has).
// In that case it also turns Qt's own title bar off (QT_WAYLAND_DISABLE_WINDOWDECORATION=1),
// which shows a maximise button whatever the window asks for. Call it before QApplication
// exists; it opens and closes a connection of its own to the compositor.
bool UseOwnWaylandTitleBar(int argc, char** argv);

// Whether a Qt platform name, or the first of a list of them ("wayland;xcb"), is one of Qt's
// Wayland platforms: "wayland" and its variants such as "wayland-egl".
bool IsWaylandPlatformName(const char* name);

}  // namespace tallyline
