#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "window/Form1.h"
#include "window/desktop/TitledFrame.h"
#include "window/desktop/WaylandTitleBars.h"

int main(int argc, char* argv[]) {
    // Decided before Qt connects: Qt's own Wayland title bar is turned off where it would be used.
    const bool ownTitleBar = tallyline::UseOwnWaylandTitleBar(argc, argv);
    // The Wayland app id and the X11 class name the desktop file matches the window by.
    QApplication::setDesktopFileName(QStringLiteral("org.tallyline.Tallyline"));
    QApplication application(argc, argv);
    const bool wayland =
        tallyline::IsWaylandPlatformName(QGuiApplication::platformName().toUtf8().constData());
    int status = 0;
    {
        std::unique_ptr<QWidget> window = std::make_unique<tallyline::Form1>();
        if (ownTitleBar && wayland) {
            window = std::make_unique<tallyline::TitledFrame>(window.release());
        }
        window->show();
        status = application.exec();
    }  // the window, and its plug-in with it, are released here
    // Qt 6.4's Wayland client can deadlock while it disconnects: its event thread waits in
    // wl_display_read_events for a read the main thread never finishes (2 of about 60 runs of
    // the Wayland test under load hung there, the window already gone). Nothing is left to
    // release or save, so the program ends without that teardown.
    if (wayland) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
