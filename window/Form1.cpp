#include "window/Form1.h"

#include <tallyline/plugin/MathPlugin.h>

#include <QtGui/QIcon>
#include <QtGui/QKeyEvent>
#include <QtGui/QShortcut>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <limits>
#include <string>
#include <string_view>

#include "window/Module1.h"
#include "window/desktop/FixedSize.h"
#include "window/desktop/FrameAccessible.h"
#include "window/input/ExpressionLine.h"
#include "window/input/ResultLine.h"

// The icon lives in a resource of this static library, which must be registered by hand.
static void RegisterResources() {
    Q_INIT_RESOURCE(tallyline);
}

namespace tallyline {

namespace {

// The layout is given in twips, 1440 to the inch: 15 twips are one pixel at 96 dpi. Qt's
// high-DPI scaling maps these logical pixels to the screen.
constexpr int Px(int twips) {
    return twips / 15;
}

constexpr int kWidth = 9015;

constexpr int kHeight = 1200;

QFont CourierNew(bool bold) {
    QFont font(QStringLiteral("Courier New"), 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    return font;
}

// A caption: black text on its own fixed grey, whatever colours the desktop theme uses.
QLabel* MakeLabel(QWidget* form, const QString& caption, int top, const QColor& background) {
    auto* label = new QLabel(caption, form);
    label->setGeometry(0, Px(top), Px(kWidth), Px(255));
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setFont(CourierNew(false));
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    label->setFocusPolicy(Qt::NoFocus);
    return label;
}

template <typename Box>
Box* MakeTextBox(QWidget* form, int top, int height, const QColor& text) {
    auto* box = new Box(form);
    box->setGeometry(0, Px(top), Px(kWidth), Px(height));
    box->setFont(CourierNew(true));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, Qt::black);
    palette.setColor(QPalette::Text, text);
    box->setPalette(palette);
    box->setMaxLength(std::numeric_limits<int>::max());  // a pasted expression is never cut
    return box;
}

}  // namespace

QIcon WindowIcon() {
    RegisterResources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48}) {
        icon.addFile(size == 32 ? QStringLiteral(":/icons/tallyline.xpm")
                                : QStringLiteral(":/icons/tallyline-%1.xpm").arg(size),
                     QSize(size, size));
    }
    return icon;
}

Form1::Form1(QWidget* parent) : QWidget(parent) {
    AnnounceAsFrame(this);  // a screen reader's window, before anything tells it of this one
    RegisterResources();
    setWindowTitle(QStringLiteral("Tallyline"));
    setWindowIcon(WindowIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(Px(kWidth), Px(kHeight));

    // Created top to bottom, so each text box is drawn over the label edge it overlaps.
    Label1[0] = MakeLabel(this, QStringLiteral("Expression"), 0, QColor(224, 224, 224));
    Label1[0]->setObjectName(QStringLiteral("Label1_0"));
    Text1 = MakeTextBox<ExpressionLine>(this, 240, 345, QColor(0, 255, 0));
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Try something like: 2*12-(-19*4*sqr(32-12))"));
    Text1->setAccessibleName(QStringLiteral("Expression"));
    Text1->installEventFilter(this);
    Label1[1] = MakeLabel(this, QStringLiteral("Result"), 600, QColor(192, 192, 192));
    Label1[1]->setObjectName(QStringLiteral("Label1_1"));
    Text2 = MakeTextBox<ResultLine>(this, 840, 360, QColor(255, 255, 0));
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setAlignment(Qt::AlignCenter);
    Text2->setReadOnly(true);
    Text2->setFocusPolicy(Qt::StrongFocus);
    Text2->setAccessibleName(QStringLiteral("Result"));
    Text2->installEventFilter(this);

    // Ctrl+Q and Ctrl+W close the window like its close button, on every platform theme, and
    // so do the theme's own Quit and Close keys. Each key gets one shortcut: two shortcuts on
    // the same key would be ambiguous and neither would fire.
    QList<QKeySequence> closeKeys{QKeySequence(Qt::CTRL | Qt::Key_Q),
                                  QKeySequence(Qt::CTRL | Qt::Key_W)};
    closeKeys += QKeySequence::keyBindings(QKeySequence::Quit);
    closeKeys += QKeySequence::keyBindings(QKeySequence::Close);
    for (int k = 0; k < closeKeys.size(); ++k) {
        if (closeKeys.indexOf(closeKeys[k]) < k) continue;
        connect(new QShortcut(closeKeys[k], this), &QShortcut::activated, this, &Form1::closeByKey);
    }

    setTabOrder(Text1, Text2);
    Text1->setFocus();
    Form_Load();
    new FixedSize(this, QSize(Px(kWidth), Px(kHeight)));  // needs the native window
}

Form1::~Form1() = default;

void Form1::Form_Load() {
    RemoveSizeCommand(winId());
}

void Form1::closeByKey() {
    close();
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Text2 && event->type() == QEvent::MouseButtonDblClick) {
        Text2->selectAll();  // the result is one value, not words
        return true;
    }
    if (watched == Text1 && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        if (typed.size() == 1) {
            int KeyAscii = typed.at(0).unicode();
            Text1_KeyPress(KeyAscii);
        }
    }
    return QWidget::eventFilter(watched, event);  // the key goes on unchanged
}

// Acts on the carriage return only, which both Return and the keypad's Enter send.
void Form1::Text1_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    // Read where UTF-8 puts it: a std::string of it would copy 10 MB once more.
    const QByteArray expression = Text1->fullText().toUtf8();
    if (!plugin_) plugin_ = std::make_unique<MathPlugin>();
    bool isError = false;
    const Value result = plugin_->MathExpression(
        std::string_view(expression.constData(), static_cast<std::size_t>(expression.size())),
        isError);
    Text2->setText(isError ? QStringLiteral("Error!") : QString::fromStdString(ToText(result)));
    Text2->setCursorPosition(0);  // a result too long for the line shows its first digits
}

}  // namespace tallyline
