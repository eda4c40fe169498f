/*
 * Fetches the menu handle, deletes by command identifier, then flushes; a null handle ends it
 * early.
 */
#include "window/Module1.h"

#include "window/desktop/SystemMenu.h"

namespace tallyline {

void RemoveSizeCommand(WId hwnd) {
    const SystemMenuHandle hMenu = GetSystemMenu(hwnd, false);
    if (!hMenu) return;
    DeleteMenu(hMenu, SC_SIZE, MF_BYCOMMAND);
    DrawMenuBar(hwnd);
}

}  // namespace tallyline
