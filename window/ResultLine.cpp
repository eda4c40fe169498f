/*
 * A line edit made read-only before InstallLineAccessible is called on it.
 */
#include "window/ResultLine.h"

#include "window/LineAccessible.h"

namespace tallyline {

ResultLine::ResultLine(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    InstallLineAccessible(this);
}

}  // namespace tallyline
