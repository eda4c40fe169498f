// The calculator window with a very long input, measured in-process on a real X server:
// how long a paste takes to show, how much CPU the window uses while the text just sits in the
// input line, how long a key takes from press to painted, how long Enter takes to show the
// result, and the peak memory. Usage: long_input MEGABYTES [--print | --from-x]: --print
// writes the text to standard output and stops; --from-x pastes what another X client holds
// on the clipboard (that same text), so that the paste includes its transfer through the X
// server.
#include <sys/resource.h>

#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <algorithm>
#include <cstdio>
#include <ctime>

#include "window/Form1.h"
#include "window/input/ExpressionLine.h"

namespace {

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// About `bytes` of nested sums: blocks of 100 brackets of 100 ones, 100 blocks to a bracket,
// so that no level holds more than 512 tokens. Its value is the number of ones.
QString Sum(qsizetype bytes, qint64& ones) {
    const auto join = [](const QString& part, int times) {
        QString joined = QStringLiteral("(") + part;
        for (int k = 1; k < times; ++k) joined += QLatin1Char('+') + part;
        return joined + QLatin1Char(')');
    };
    const QString block = join(join(QStringLiteral("1"), 100), 100);
    QString text;
    QString bracket;
    int blocks = 0;
    ones = 0;
    const auto close = [&] {
        if (blocks == 0) return;
        text += (text.isEmpty() ? QStringLiteral("(") : QStringLiteral("+(")) + bracket +
                QLatin1Char(')');
        bracket.clear();
        blocks = 0;
    };
    while (text.size() + bracket.size() + block.size() + 4 <= bytes) {
        bracket += (blocks ? QStringLiteral("+") : QString()) + block;
        ones += 10000;
        if (++blocks == 100) close();
    }
    close();
    return text;
}

// Milliseconds for one action and the painting it causes.
template <typename Action>
double Timed(QWidget* painted, Action action) {
    QElapsedTimer timer;
    timer.start();
    action();
    QCoreApplication::processEvents();
    painted->repaint();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const QString mode = argc > 2 ? QString::fromLatin1(argv[2]) : QString();
    if (mode == QStringLiteral("--print")) {
        qint64 unused = 0;
        std::fputs(qPrintable(Sum(static_cast<qsizetype>(megabytes * 1e6), unused)), stdout);
        return 0;
    }
    tallyline::Form1 form;
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) return 1;
    auto* input = form.findChild<tallyline::ExpressionLine*>(QStringLiteral("Text1"));
    auto* result = form.findChild<QLineEdit*>(QStringLiteral("Text2"));
    input->setFocus();

    qint64 ones = 0;
    const QString text = Sum(static_cast<qsizetype>(megabytes * 1e6), ones);
    if (mode != QStringLiteral("--from-x")) QApplication::clipboard()->setText(text);
    const double paste =
        Timed(input, [&] { QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier); });
    if (input->fullText() != text) {
        std::printf("the pasted text did not arrive whole (%lld of %lld characters)\n",
                    static_cast<long long>(input->fullText().size()),
                    static_cast<long long>(text.size()));
        return 1;
    }

    const double cpuBefore = CpuSeconds();
    QTest::qWait(5000);
    const double idle = (CpuSeconds() - cpuBefore) / 5.0 * 100.0;

    double slowestKey = 0.0;
    QString keyTimes;
    // Moves, typing and deleting, selections (which also become the X selection), and an
    // undo and redo; together they leave the text as pasted.
    const QKeyCombination redo = QKeySequence(QKeySequence::Redo)[0];
    const QList<QKeyCombination> keys = {Qt::Key_Home,
                                         Qt::Key_Right,
                                         Qt::Key_End,
                                         Qt::Key_Left,
                                         Qt::Key_Plus,
                                         Qt::Key_Backspace,
                                         Qt::Key_Space,
                                         Qt::Key_Backspace,
                                         Qt::ShiftModifier | Qt::Key_Home,
                                         Qt::Key_Right,
                                         Qt::ControlModifier | Qt::Key_A,
                                         Qt::Key_Left,
                                         Qt::ControlModifier | Qt::Key_Right,
                                         Qt::ControlModifier | Qt::Key_Z,
                                         redo,
                                         Qt::Key_End};
    for (const QKeyCombination key : keys) {
        const double ms =
            Timed(input, [&] { QTest::keyClick(input, key.key(), key.keyboardModifiers()); });
        keyTimes += QStringLiteral(" %1 %2").arg(QKeySequence(key).toString()).arg(ms, 0, 'f', 0);
        slowestKey = std::max(slowestKey, ms);
    }
    if (input->fullText() != text) {
        std::printf("the keys changed the text\n");
        return 1;
    }
    const double enter = Timed(result, [&] { QTest::keyClick(input, Qt::Key_Return); });
    const bool right = result->text() == QString::number(ones);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "%.1f MB%s  paste %.0f ms  idle CPU %.1f%%  slowest key %.0f ms  Enter %.0f ms (%s)  "
        "peak %ld MB\n",
        static_cast<double>(text.size()) / 1e6,
        mode == QStringLiteral("--from-x") ? " (pasted from another X client)" : "", paste, idle,
        slowestKey, enter, right ? "right" : "WRONG", usage.ru_maxrss / 1024);
    std::printf("  keys (ms):%s\n", qPrintable(keyTimes));
    return right ? 0 : 1;
}
