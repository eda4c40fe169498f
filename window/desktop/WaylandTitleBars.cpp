#include "window/desktop/WaylandTitleBars.h"

#include <wayland-client.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace tallyline {

namespace {

constexpr char kDecorationManager[] = "zxdg_decoration_manager_v1";

void Global(void* found, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, kDecorationManager) == 0) *static_cast<bool*>(found) = true;
}

void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}

// The platform asked for as Qt reads it: the last -platform (or --platform) option of the
// command line, which wins over QT_QPA_PLATFORM; null when neither names one.
const char* PlatformAskedFor(int argc, char** argv) {
    const char* platform = nullptr;
    for (int k = 1; k + 1 < argc; ++k) {
        if (std::strcmp(argv[k], "-platform") == 0 || std::strcmp(argv[k], "--platform") == 0) {
            platform = argv[++k];
        }
    }
    if (platform == nullptr) platform = std::getenv("QT_QPA_PLATFORM");
    return platform != nullptr && *platform != '\0' ? platform : nullptr;
}

// Whether Qt may pick its Wayland platform: asked for, or left to choose in a Wayland session.
// Elsewhere no connection is tried (libwayland would complain of a missing runtime folder).
bool WaylandPlatformPossible(int argc, char** argv) {
    const char* platform = PlatformAskedFor(argc, argv);
    if (platform != nullptr) return IsWaylandPlatformName(platform);
    const char* session = std::getenv("XDG_SESSION_TYPE");
    return std::getenv("WAYLAND_DISPLAY") != nullptr ||
           (session != nullptr && std::strcmp(session, "wayland") == 0);
}

// Connected: whether the compositor announces the decoration manager; false without one.
bool CompositorDecorates(wl_display* display) {
    static const wl_registry_listener listener{&Global, &GlobalRemoved};
    bool found = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &found);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    return found;
}

}  // namespace

bool IsWaylandPlatformName(const char* name) {
    static constexpr char kWayland[] = "wayland";
    return name != nullptr && std::strncmp(name, kWayland, sizeof kWayland - 1) == 0;
}

bool UseOwnWaylandTitleBar(int argc, char** argv) {
    if (!WaylandPlatformPossible(argc, argv)) return false;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return false;  // no compositor: Qt runs on another platform
    const bool decorates = CompositorDecorates(display);
    wl_display_disconnect(display);
    if (decorates) return false;
    setenv("QT_WAYLAND_DISABLE_WINDOWDECORATION", "1", 1);
    return true;
}

}  // namespace tallyline
