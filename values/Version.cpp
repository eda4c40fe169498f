/*
 * Reports the version the library was built with, and never throws.
 */
#include <tallyline/Version.h>

namespace tallyline {

const char* LibraryVersion() noexcept {
    return TALLYLINE_VERSION_STRING;
}

}  // namespace tallyline
