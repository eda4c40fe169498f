#include <QtWidgets/QApplication>
#include <cstdio>
#include <cstdlib>

#include "window/Form1.h"

int main(int argc, char* argv[]) {
    // The Wayland app id and the X11 class name the desktop file matches the window by.
    QApplication::setDesktopFileName(QStringLiteral("org.tallyline.Tallyline"));
    QApplication application(argc, argv);
    int status = 0;
    {
        tallyline::Form1 form;
        form.show();
        status = application.exec();
    }  // the window, and its plug-in with it, are released here
    // Qt 6.4's Wayland client can deadlock while it disconnects: its event thread waits in
    // wl_display_read_events for a read the main thread never finishes (2 of about 60 runs of
    // the Wayland test under load hung there, the window already gone). Nothing is left to
    // release or save, so the program ends without that teardown.
    if (QGuiApplication::platformName() == QStringLiteral("wayland")) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
