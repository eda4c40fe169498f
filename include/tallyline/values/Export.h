#pragma once

// TALLYLINE_EXPORT marks the library's public interface, the classes and functions of the
// installed headers. A shared libtallyline_core exports these and nothing else: everything
// else in it is built with hidden visibility.
#if defined(__GNUC__) || defined(__clang__)
#define TALLYLINE_EXPORT __attribute__((visibility("default")))
#else
#define TALLYLINE_EXPORT
#endif
