// The input line with a long text, against a plain QLineEdit given the same text and keys:
// the whole text, the cursor, the selection and the clipboard must come out the same, while
// the input line holds only a window of the text.
#include <QtGui/QClipboard>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>

#include "window/input/ExpressionLine.h"

namespace tallyline {

// About 30,000 characters of words, operators and blanks, with a surrogate pair and a
// combining accent in the middle and an emoji at the end.
static QString LongText() {
    QString text;
    while (text.size() < 15000) text += QStringLiteral("12+ab*cd3 (x) ");
    text += QStringLiteral("e\u0301 \U0001F600 ");
    while (text.size() < 30000) text += QStringLiteral("sqr(4)-7 MOD 2 ");
    return text + QStringLiteral("\U0001F600");
}

class ExpressionLineTests : public QObject {
    Q_OBJECT

private:
    static void Same(ExpressionLine& line, QLineEdit& plain) {
        QCOMPARE(line.fullText(), plain.text());
        QCOMPARE(line.fullCursorPosition(), plain.cursorPosition());
        QCOMPARE(line.fullSelectedText(), plain.selectedText());
    }

private slots:
    void keysActOnTheWholeText_data() {
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<bool>("stillWindowed");
        const auto repeat = [](QTestEventList& keys, Qt::Key key, int times,
                               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            for (int k = 0; k < times; ++k) keys.addKeyClick(key, modifiers);
        };
        QTestEventList typeAtEnd;
        typeAtEnd.addKeyClicks("+12");
        QTest::newRow("type at the end") << typeAtEnd << true;

        QTestEventList deleteAtStart;
        deleteAtStart.addKeyClick(Qt::Key_Home);
        repeat(deleteAtStart, Qt::Key_Delete, 3);
        deleteAtStart.addKeyClicks("7");
        QTest::newRow("delete and type at the start") << deleteAtStart << true;

        QTestEventList backspaceEmoji;
        repeat(backspaceEmoji, Qt::Key_Backspace, 3);
        QTest::newRow("backspace over a surrogate pair") << backspaceEmoji << true;

        QTestEventList walk;
        walk.addKeyClick(Qt::Key_Home);
        repeat(walk, Qt::Key_Right, 4600);
        walk.addKeyClicks("x");
        repeat(walk, Qt::Key_Left, 200);
        repeat(walk, Qt::Key_Right, 40, Qt::ShiftModifier);
        walk.addKeyClick(Qt::Key_Delete);
        QTest::newRow("walk past the window's end, select, delete") << walk << true;

        QTestEventList words;
        repeat(words, Qt::Key_Left, 1000, Qt::ControlModifier);
        repeat(words, Qt::Key_Right, 5, Qt::ControlModifier | Qt::ShiftModifier);
        words.addKeyClick(Qt::Key_Backspace, Qt::ControlModifier);
        QTest::newRow("words back, select words, delete a word") << words << true;

        QTestEventList middle;
        middle.addKeyClick(Qt::Key_Home);
        repeat(middle, Qt::Key_Right, 2000, Qt::ControlModifier);  // past the combining accent
        repeat(middle, Qt::Key_Right, 6);
        repeat(middle, Qt::Key_Left, 4, Qt::ShiftModifier);
        middle.addKeyClicks("(1)");
        QTest::newRow("replace a selection around the accent") << middle << true;

        QTestEventList selectToStart;
        repeat(selectToStart, Qt::Key_Left, 10);
        selectToStart.addKeyClick(Qt::Key_Home, Qt::ShiftModifier);
        selectToStart.addKeyClick(Qt::Key_X, Qt::ControlModifier);
        QTest::newRow("cut everything before the cursor") << selectToStart << false;

        QTestEventList replaceAll;
        replaceAll.addKeyClick(Qt::Key_A, Qt::ControlModifier);
        replaceAll.addKeyClicks("6*7");
        QTest::newRow("select all and type") << replaceAll << false;

        QTestEventList undo;
        undo.addKeyClicks("+345");
        undo.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
        undo.addKeyClick(Qt::Key_Left);
        undo.addKeyClick(Qt::Key_Delete);
        undo.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
        QTest::newRow("undo typing and a delete") << undo << true;

        QTestEventList redo;
        const QKeyCombination redoKey = QKeySequence(QKeySequence::Redo)[0];
        redo.addKeyClick(Qt::Key_Home);
        redo.addKeyClicks("9*");
        redo.addKeyClick(Qt::Key_Z, Qt::ControlModifier);
        redo.addKeyClick(redoKey.key(), redoKey.keyboardModifiers());
        redo.addKeyClicks("1");
        QTest::newRow("undo and redo typing at the start") << redo << true;
    }
    void keysActOnTheWholeText() {
        QFETCH(QTestEventList, keys);
        QFETCH(bool, stillWindowed);
        const QString text = LongText();
        ExpressionLine line;
        QLineEdit plain;
        line.setFullText(text);
        plain.setText(text);
        QVERIFY(line.isWindowed());
        QVERIFY(line.text().size() < 5000);
        Same(line, plain);
        QGuiApplication::clipboard()->clear();
        keys.simulate(&line);
        const QString lineClipboard = QGuiApplication::clipboard()->text();
        QGuiApplication::clipboard()->clear();
        keys.simulate(&plain);
        Same(line, plain);
        QCOMPARE(lineClipboard, QGuiApplication::clipboard()->text());
        QCOMPARE(line.isWindowed(), stillWindowed);
    }

    void copyAllGivesTheWholeText() {
        ExpressionLine line;
        line.setFullText(LongText());
        QTest::keyClick(&line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(&line, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), LongText());
    }

    // A click in the window puts the cursor at the same place of the whole text, and what is
    // typed there lands there.
    void clickInTheWindowReachesTheWholeText() {
        ExpressionLine line;
        line.resize(400, 30);
        line.setFullText(LongText());
        line.show();
        QVERIFY(QTest::qWaitForWindowExposed(&line));
        QTest::mouseClick(&line, Qt::LeftButton, {}, QPoint(120, 15));
        const qsizetype inWindow = line.cursorPosition();
        const qsizetype inWhole = line.fullCursorPosition();
        QVERIFY(inWhole > 20000);  // the window is at the end, where setFullText left the cursor
        QCOMPARE(line.fullText().mid(inWhole - 20, 40), line.text().mid(inWindow - 20, 40));
        QTest::keyClicks(&line, "Q");
        QCOMPARE(line.fullText().at(inWhole), QLatin1Char('Q'));
        QCOMPARE(line.fullText().size(), LongText().size() + 1);
    }

    // The context menu's Select All and Copy take the whole text too; Copy leaves the text
    // as it is. The menu is opened anew for Copy, as a user would, since Copy is enabled only
    // with a selection when the menu opens.
    void contextMenuActsOnTheWholeText() {
        ExpressionLine line;
        line.setFullText(LongText());
        line.show();
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        const auto trigger = [&](const QString& name) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                    line.mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(&line, &event);
            QMenu* menu = line.findChildren<QMenu*>().last();
            for (QAction* action : menu->actions()) {
                if (action->text().remove(u'&').startsWith(name) && action->isEnabled()) {
                    action->trigger();
                    menu->close();
                    return true;
                }
            }
            menu->close();
            return false;
        };
        QVERIFY(trigger(QStringLiteral("Select All")));
        QVERIFY(trigger(QStringLiteral("Copy")));
        QCOMPARE(QGuiApplication::clipboard()->text(), LongText());
        QCOMPARE(line.fullText(), LongText());
    }

    // A paste that makes the text long goes straight into a window, whole.
    void longPasteIsKeptWhole() {
        ExpressionLine line;
        QLineEdit plain;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&line), &plain}) {
            edit->setText(QStringLiteral("1+"));
            edit->setCursorPosition(1);
        }
        QGuiApplication::clipboard()->setText(LongText());
        QTest::keyClick(&plain, Qt::Key_V, Qt::ControlModifier);
        if (plain.text().size() == 2) QSKIP("no clipboard on this platform");
        QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(line.isWindowed());
        Same(line, plain);
    }

    // The window: any text longer than it is shown in part, the part moves on before the
    // cursor comes within a margin of its end, and it stays a part after a long paste.
    void windowFollowsTheCursor() {
        ExpressionLine line;
        line.setFullText(QString(ExpressionLine::kWindow + 1, u'1'));
        line.setFullText(QString(ExpressionLine::kWindow * 2, u'1'));
        QVERIFY(line.isWindowed());
        QTest::keyClick(&line, Qt::Key_Home);
        for (int k = 0; k < 3700; ++k) {
            QTest::keyClick(&line, Qt::Key_Right);
            const qsizetype local = line.fullCursorPosition() - line.windowStart();
            QCOMPARE(line.cursorPosition(), local);
            QVERIFY2(line.text().size() - local >= 500, qPrintable(QString::number(k)));
        }
        QTest::keyClick(&line, Qt::Key_A, Qt::ControlModifier);
        QGuiApplication::clipboard()->setText(QString(15000, u'2'));
        QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(line.fullText(), QString(15000, u'2'));
        QVERIFY(line.isWindowed());
        QVERIFY(line.text().size() <= ExpressionLine::kWindow + ExpressionLine::kWindow / 8);
    }

    // Word steps cross a stretch of any length without a word boundary, as in a plain line
    // edit: over 30,000 ones, Ctrl+Right from the start reaches the end, Ctrl+Left from the end
    // the start.
    void wordStepsCrossAnyStretch() {
        ExpressionLine line;
        QLineEdit plain;
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&line), &plain}) {
            edit->setMaxLength(std::numeric_limits<int>::max());
        }
        line.setFullText(QString(30000, u'1'));
        plain.setText(QString(30000, u'1'));
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&line), &plain}) {
            QTest::keyClick(edit, Qt::Key_Home);
            QTest::keyClick(edit, Qt::Key_Right, Qt::ControlModifier);
        }
        QCOMPARE(line.fullCursorPosition(), qsizetype(plain.cursorPosition()));
        QCOMPARE(line.fullCursorPosition(), 30000);
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&line), &plain}) {
            QTest::keyClick(edit, Qt::Key_Left, Qt::ControlModifier);
        }
        QCOMPARE(line.fullCursorPosition(), qsizetype(plain.cursorPosition()));
        QCOMPARE(line.fullCursorPosition(), 0);
    }

    // A drag past the line's left edge goes on selecting, as in a plain line edit, beyond the
    // window's start: each move reaches as far as a plain line edit's, also where the window
    // moves on.
    void dragPastTheEdgeScrollsOn() {
        const QString text = LongText();
        ExpressionLine line;
        QLineEdit plain;
        plain.setMaxLength(std::numeric_limits<int>::max());
        line.setFullText(text);
        plain.setText(text);
        for (QLineEdit* edit : {static_cast<QLineEdit*>(&line), &plain}) {
            edit->resize(601, 23);
            edit->show();
            QVERIFY(QTest::qWaitForWindowExposed(edit));
        }
        QTest::qWait(20);
        qsizetype reached[2] = {0, 0};
        for (int which = 0; which < 2; ++which) {
            QLineEdit* edit = which == 0 ? static_cast<QLineEdit*>(&line) : &plain;
            QTest::mousePress(edit, Qt::LeftButton, {}, QPoint(300, 11));
            for (int k = 0; k < 1600; ++k) {
                QMouseEvent move(QEvent::MouseMove, QPointF(-20, 11),
                                 edit->mapToGlobal(QPointF(-20, 11)), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(edit, &move);
                QCoreApplication::processEvents();
            }
            QTest::mouseRelease(edit, Qt::LeftButton, {}, QPoint(-20, 11));
            reached[which] =
                which == 0 ? line.fullSelectedText().size() : plain.selectedText().size();
        }
        QVERIFY2(reached[1] > 4000, qPrintable(QString::number(reached[1])));
        QCOMPARE(reached[0], reached[1]);
        QCOMPARE(line.model().selectionEnd(), qsizetype(plain.selectionEnd()));
        QCOMPARE(line.fullSelectedText(),
                 text.mid(line.model().selectionStart(), line.fullSelectedText().size()));
    }

    // An input method's commit goes in where the cursor is in the whole text.
    void inputMethodCommitAtTheStart() {
        ExpressionLine line;
        line.setFullText(QString(30000, u'1'));
        QTest::keyClick(&line, Qt::Key_Home);
        QInputMethodEvent event;
        event.setCommitString(QStringLiteral("7"));
        QApplication::sendEvent(&line, &event);
        QCOMPARE(line.fullText().size(), 30001);
        QCOMPARE(line.fullText().left(2), QStringLiteral("71"));
        QCOMPARE(line.fullCursorPosition(), 1);
    }

    // Typing a text longer than the window shows a window of it, and deleting it short again
    // shows it whole.
    void growsIntoAWindowAndBackOut() {
        ExpressionLine line;
        line.setText(QString(ExpressionLine::kWindow - 1, QLatin1Char('1')));
        QVERIFY(!line.isWindowed());
        // The window keeps reaching the end of the text while it grows there, by at most a
        // quarter of its length.
        const QString typed = QStringLiteral("23") + QString(ExpressionLine::kWindow / 4, u'5');
        QTest::keyClicks(&line, typed);
        QVERIFY(line.isWindowed());
        QVERIFY(line.text().size() <= ExpressionLine::kWindow + ExpressionLine::kWindow / 8);
        QCOMPARE(line.fullText().size(), ExpressionLine::kWindow - 1 + typed.size());
        QCOMPARE(line.fullText().right(typed.size() + 1), u'1' + typed);
        QTest::keyClick(&line, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClicks(&line, "4");
        QVERIFY(!line.isWindowed());
        QCOMPARE(line.text(), QStringLiteral("4"));
    }
};

}  // namespace tallyline

QTEST_MAIN(tallyline::ExpressionLineTests)
#include "ExpressionLineTests.moc"
