#pragma once

#include <QtWidgets/QWidget>
#include <array>
#include <memory>

class QIcon;
class QLabel;
class QLineEdit;

namespace tallyline {

class ExpressionLine;
class MathPlugin;

// The window's icon: its picture drawn for 16, 22, 24, 32 and 48 pixels, each used at its own
// size (the title bar's, the task list's, a window switcher's), larger sizes made from the 32.
QIcon WindowIcon();

// The calculator's only window: the input line Text1 and, under it, the result line Text2,
// each under its caption label. Enter in Text1 evaluates the whole input and shows the value,
// or "Error!", in Text2, from its first character; the input is never changed. A double click
// on the result selects all of it. Ctrl+Q and Ctrl+W close the window. The window has a fixed
// size, and its captions are black on grey under any desktop theme.
class Form1 : public QWidget {
    Q_OBJECT

public:
    explicit Form1(QWidget* parent = nullptr);
    ~Form1() override;

    // The plug-in every evaluation goes through; null until the first Enter.
    const MathPlugin* Plugin() const { return plugin_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void closeByKey();

private:
    void Form_Load();
    void Text1_KeyPress(int& KeyAscii);

    std::array<QLabel*, 2> Label1{};
    ExpressionLine* Text1 = nullptr;  // the input line, quick with a text of any length
    QLineEdit* Text2 = nullptr;
    std::unique_ptr<MathPlugin> plugin_;
};

}  // namespace tallyline
