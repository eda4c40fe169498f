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

// Tells assistive tools that the input line's text went from `before` to its text now, and
// that the cursor moved from `cursorBefore`, if it did.
void NotifyLineAccessible(QObject* line, const QString& before, const QString& after,
                          qsizetype cursorBefore);

}  // namespace tallyline
