#pragma once

#include <QtCore/QString>

#include "window/input/LineModel.h"

namespace tallyline {

// What the input line's accessibility sees of the line: its whole text with the cursor, the
// selection and the history (the model), where the stretch it shows begins, and the edits an
// assistive tool may make, each on the whole text. The input line provides it; its
// accessibility knows the line only through it.
class AccessibleText {
public:
    virtual const LineModel& model() const = 0;
    // Where the shown stretch begins in the whole text.
    virtual qsizetype windowStart() const = 0;
    // Whether the text takes edits (the line is not read-only).
    virtual bool isEditable() const = 0;

    // As a plain QLineEdit takes each from its own accessibility: the text set anew, a
    // stretch replaced (offsets in the whole text), a selection from `start` to `end`, the
    // cursor moved.
    virtual void accessibleSetText(const QString& text) = 0;
    virtual void accessibleReplace(qsizetype from, qsizetype to, const QString& with) = 0;
    virtual void accessibleSelect(qsizetype start, qsizetype end) = 0;
    virtual void accessibleMoveCursor(qsizetype position) = 0;

protected:
    AccessibleText() = default;
    AccessibleText(const AccessibleText&) = default;
    AccessibleText& operator=(const AccessibleText&) = default;
    ~AccessibleText() = default;
};

}  // namespace tallyline
