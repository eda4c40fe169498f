#include <QtWidgets/QApplication>

#include "window/Form1.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    tallyline::Form1 form;
    form.show();
    return application.exec();
}
