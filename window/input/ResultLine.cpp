/*
 * Makes a line edit read-only once, at construction.
 */
#include "window/input/ResultLine.h"

#include "window/input/LineAccessible.h"

namespace tallyline {

ResultLine::ResultLine(QWidget* parent) : QLineEdit(parent) {
    // Stops user edits only; setText() still works.
    setReadOnly(true);
    InstallLineAccessible(this);
}

}  // namespace tallyline
