#pragma once

#include <QtGui/qwindowdefs.h>

namespace tallyline {

// Removes the Size command from the window's system menu, leaving its other commands as they
// were. A window without a system menu is left unchanged.
void RemoveSizeCommand(WId hwnd);

}  // namespace tallyline
