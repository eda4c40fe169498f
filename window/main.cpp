#include <QtWidgets/QApplication>

#include "window/Form1.h"

int main(int argc, char* argv[]) {
    // The Wayland app id and the X11 class name the desktop file matches the window by.
    QApplication::setDesktopFileName(QStringLiteral("org.tallyline.Tallyline"));
    QApplication application(argc, argv);
    tallyline::Form1 form;
    form.show();
    return application.exec();
}
