// Whether the window draws its own title bar, asked of a compositor made for the test: one
// that offers the decoration manager (it draws title bars itself) and one that does not.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wayland-server-core.h>

#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "window/desktop/WaylandTitleBars.h"

namespace tallyline {

namespace {

// The decoration manager as the registry names it; its requests never come into play here.
const wl_interface kDecorationManager = {"zxdg_decoration_manager_v1", 1, 0, nullptr, 0, nullptr};

void Bind(wl_client* client, void* /*data*/, std::uint32_t version, std::uint32_t id) {
    wl_resource_create(client, &kDecorationManager, static_cast<int>(version), id);
}

// A compositor on a socket of its own, running on its own thread for as long as it lives.
class Compositor {
public:
    explicit Compositor(bool decorates) : display_(wl_display_create()) {
        const char* socket = wl_display_add_socket_auto(display_);
        if (socket) socket_ = socket;
        if (decorates) wl_global_create(display_, &kDecorationManager, 1, nullptr, &Bind);
        // Running once its loop has dispatched: a termination before that would be lost.
        std::promise<void> running;
        wl_event_loop_add_idle(
            wl_display_get_event_loop(display_),
            [](void* promise) { static_cast<std::promise<void>*>(promise)->set_value(); },
            &running);
        thread_ = std::thread([display = display_] { wl_display_run(display); });
        running.get_future().wait();
    }
    ~Compositor() {
        wl_display_terminate(display_);
        thread_.join();
        wl_display_destroy(display_);
    }
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    const std::string& Socket() const { return socket_; }

private:
    wl_display* display_;
    std::string socket_;
    std::thread thread_;
};

struct Case {
    const char* name;
    const char* platform;   // QT_QPA_PLATFORM, or null for none
    const char* option;     // the command line's -platform option, or null for none
    bool sessionIsWayland;  // XDG_SESSION_TYPE=wayland and WAYLAND_DISPLAY set
    bool compositor;        // a compositor listens on the socket
    bool decorates;         // it offers the decoration manager
    bool ownBar;            // the window draws its own title bar, Qt's own turned off
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class WaylandTitleBarsTest : public testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        runtime_ = std::filesystem::temp_directory_path() /
                   ("tallyline-wayland-" + std::to_string(::getpid()));
        std::filesystem::create_directories(runtime_);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        for (const char* name : {"QT_QPA_PLATFORM", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE",
                                 "QT_WAYLAND_DISABLE_WINDOWDECORATION"}) {
            unsetenv(name);
        }
    }
    void TearDown() override { std::filesystem::remove_all(runtime_); }

    std::filesystem::path runtime_;
};

TEST_P(WaylandTitleBarsTest, DrawsItsOwnBarExactlyWhereNoOneElseDoes) {
    const Case& c = GetParam();
    Compositor compositor(c.decorates);
    ASSERT_FALSE(compositor.Socket().empty());
    if (c.platform) setenv("QT_QPA_PLATFORM", c.platform, 1);
    // Without a compositor the socket's name leads nowhere.
    const std::string socket = c.compositor ? compositor.Socket() : "no-compositor-here";
    if (c.sessionIsWayland || c.platform) setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    if (c.sessionIsWayland) setenv("XDG_SESSION_TYPE", "wayland", 1);

    std::string program = "tallyline", flag = "-platform", name = c.option ? c.option : "";
    std::vector<char*> argv{program.data()};
    if (c.option) argv.insert(argv.end(), {flag.data(), name.data()});
    if (c.option) setenv("WAYLAND_DISPLAY", socket.c_str(), 1);
    EXPECT_EQ(UseOwnWaylandTitleBar(static_cast<int>(argv.size()), argv.data()), c.ownBar);
    const char* qtBar = std::getenv("QT_WAYLAND_DISABLE_WINDOWDECORATION");
    EXPECT_EQ(qtBar ? std::string(qtBar) : std::string("unset"), c.ownBar ? "1" : "unset");
}

INSTANTIATE_TEST_SUITE_P(
    Platforms, WaylandTitleBarsTest,
    testing::Values(
        Case{"WaylandWithoutDecorations", "wayland", nullptr, false, true, false, true},
        Case{"WaylandWithDecorations", "wayland", nullptr, false, true, true, false},
        Case{"WaylandEglWithoutDecorations", "wayland-egl", nullptr, false, true, false, true},
        Case{"WaylandEglWithDecorations", "wayland-egl", nullptr, false, true, true, false},
        Case{"ListWaylandFirst", "wayland;xcb", nullptr, false, true, false, true},
        Case{"X11AskedFor", "xcb", nullptr, true, true, false, false},
        Case{"Offscreen", "offscreen", nullptr, true, true, false, false},
        Case{"SessionChoosesWayland", nullptr, nullptr, true, true, false, true},
        Case{"SessionWithDecorations", nullptr, nullptr, true, true, true, false},
        Case{"NoCompositor", "wayland", nullptr, false, false, false, false},
        // The command line wins over the environment, as it does for Qt.
        Case{"OptionWayland", "xcb", "wayland", false, true, false, true},
        Case{"OptionX11", "wayland", "xcb", false, true, false, false},
        Case{"OptionX11InWaylandSession", nullptr, "xcb", true, true, false, false}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(WaylandPlatformName, CountsEveryWaylandPlatformOfQt) {
    const struct {
        const char* name;
        bool wayland;
    } cases[] = {{"wayland", true}, {"wayland-egl", true}, {"wayland-brcm", true},
                 {"xcb", false},    {"offscreen", false},  {"", false},
                 {nullptr, false},  {"eglfs", false},      {"xcb;wayland", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(IsWaylandPlatformName(c.name), c.wayland) << (c.name ? c.name : "(null)");
    }
}

}  // namespace

}  // namespace tallyline
