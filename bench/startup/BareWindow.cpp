// The yardstick for start-up: a bare Qt 6 window with the same four controls, fonts and
// colours as the calculator, and nothing else (no icon, no plug-in, no system-menu work).
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QWidget>

int main(int argc, char* argv[]) {
    // The QApplication must exist before any widget; declared first, it is also destroyed last.
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.setFixedSize(601, 80);
    QFont regular(QStringLiteral("Courier New"), 9);
    QFont bold = regular;
    bold.setBold(true);
    const int tops[] = {0, 16, 40, 56};
    const int heights[] = {17, 23, 17, 24};
    // Even k makes a label and odd k an input line, from top to bottom. Each input line starts on
    // the last pixel row of the label above it (the first label covers rows 0 to 16), and the last
    // one ends at 56 + 24 = 80, the window's height.
    for (int k = 0; k < 4; ++k) {
        QWidget* control = nullptr;
        if (k % 2 == 0) {
            // The window becomes the parent of each control and deletes it, so no pointer needs to
            // be kept.
            auto* label = new QLabel(k == 0 ? "Expression" : "Result", &window);
            label->setAlignment(Qt::AlignCenter);
            label->setFrameStyle(QFrame::Box | QFrame::Plain);
            // Without this the label would not fill itself with the Window colour set below.
            label->setAutoFillBackground(true);
            QPalette palette = label->palette();
            palette.setColor(QPalette::Window,
                             k == 0 ? QColor(224, 224, 224) : QColor(192, 192, 192));
            label->setPalette(palette);
            label->setFont(regular);
            control = label;
        } else {
            auto* box = new QLineEdit(&window);
            QPalette palette = box->palette();
            palette.setColor(QPalette::Base, Qt::black);
            palette.setColor(QPalette::Text, k == 1 ? QColor(0, 255, 0) : QColor(255, 255, 0));
            box->setPalette(palette);
            box->setFont(bold);
            control = box;
        }
        control->setGeometry(0, tops[k], 601, heights[k]);
    }
    window.show();
    return application.exec();
}
