// A resizable window that takes the Size command out of its own system menu and reports the
// window-manager functions of its _MOTIF_WM_HINTS before and after, as
//   window <id>
//   before <functions>
//   after <functions>
//   ok            (or "changed more than resize", or "other forms failed")
// Before that, two bare X windows check the other forms of the property: none at all (every
// function offered) and the form that offers all but the listed ones. The probe then stays open
// until it is killed, or for 30 seconds.
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "window/Module1.h"

namespace {

constexpr unsigned kEveryFunction = 2 | 4 | 8 | 16 | 32;

// The functions offered, as an explicit list.
unsigned Functions(xcb_connection_t* connection, xcb_window_t window) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 15, "_MOTIF_WM_HINTS"), nullptr);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, atom->atom, 0, 5), nullptr);
    unsigned functions = kEveryFunction;
    if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 8) {
        const auto* hints = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        if (hints[0] & 1) functions = (hints[1] & 1) ? kEveryFunction & ~hints[1] : hints[1];
    }
    std::free(reply);
    std::free(atom);
    return functions & kEveryFunction;
}

xcb_atom_t HintsAtom(xcb_connection_t* connection) {
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, 15, "_MOTIF_WM_HINTS"), nullptr);
    const xcb_atom_t hints = atom->atom;
    std::free(atom);
    return hints;
}

// The functions left after RemoveSizeCommand on a bare window that starts with these hints
// (no property at all when hints is null).
unsigned AfterRemoving(xcb_connection_t* connection, const std::uint32_t* hints) {
    const xcb_window_t window = xcb_generate_id(connection);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    if (hints) {
        const xcb_atom_t atom = HintsAtom(connection);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atom, atom, 32, 5, hints);
    }
    tallyline::RemoveSizeCommand(window);
    const unsigned functions = Functions(connection, window);
    xcb_destroy_window(connection, window);
    return functions;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Size probe"));
    window.resize(300, 120);
    window.show();
    auto* x11 = application.nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) {
        std::puts("no X11");
        return 2;
    }
    QTimer::singleShot(300, [&] {
        xcb_connection_t* connection = x11->connection();
        const auto id = static_cast<xcb_window_t>(window.winId());
        // No property means every function: all but resize remain. All but maximise, written
        // as exclusions: move, minimise and close remain.
        const std::uint32_t allButMaximise[5] = {1, 1 | 16, 0, 0, 0};
        const unsigned fromNone = AfterRemoving(connection, nullptr);
        const unsigned fromExclusions = AfterRemoving(connection, allButMaximise);
        std::printf("no property: %u\nexclusions: %u\n", fromNone, fromExclusions);
        const bool formsOk = fromNone == (4u | 8u | 16u | 32u) && fromExclusions == (4u | 8u | 32u);
        const unsigned before = Functions(connection, id);
        tallyline::RemoveSizeCommand(window.winId());
        const unsigned after = Functions(connection, id);
        std::printf("window %u\nbefore %u\nafter %u\n%s\n", id, before, after,
                    !formsOk                                   ? "other forms failed"
                    : after == (before & ~2u) && (before & 2u) ? "ok"
                                                               : "changed more than resize");
        std::fflush(stdout);
    });
    QTimer::singleShot(30000, &application, &QApplication::quit);
    return application.exec();
}
