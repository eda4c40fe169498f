#pragma once

#include <QtCore/QString>

class QLineEdit;
class QObject;

namespace tallyline {

class AccessibleText;

// What assistive tools see of the window's two lines. The input line (a QLineEdit that is an
// AccessibleText) reads and is written as its whole text, with offsets in the whole text; the
// events its line edit would send about the window alone are held back, and
// NotifyLineAccessible sends what changed in the whole text instead. The result line (any
// other QLineEdit given an interface here) reads as its text and is read-only: it reports no
// editable state and takes no text from a tool.

// Installs the interfaces and the event filter, once for the application, and gives `edit`
// its interface: one made for it while it was still being built as a plain QLineEdit is
// dropped.
void InstallLineAccessible(QLineEdit* edit);

// What an edit changed in the text, gathered while it runs, so that the text before it need
// not be kept whole (which at 10 MB cost a copy of the text a key): the stretch from `from`
// to `to` of the text now stands where `was` stood; the rest is as it was.
struct TextChange {
    bool changed = false;
    qsizetype from = 0;
    qsizetype to = 0;
    QString was;
    TextChange* outer = nullptr;  // an edit under way around this one, which hears the same
    // Before `removed` characters of `text` from `at` give way to `inserted` ones.
    void add(const QString& text, qsizetype at, qsizetype removed, qsizetype inserted);
};

// Tells assistive tools that the input line's text went from what it was before `change` to
// `after`, and that the cursor moved from `cursorBefore`, if it did.
void NotifyLineAccessible(QObject* line, const TextChange& change, const QString& after,
                          qsizetype cursorBefore);

}  // namespace tallyline
