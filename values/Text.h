#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tallyline {

// Character-level text operations on UTF-8. A character is a code point; each byte that does
// not begin a well-formed UTF-8 sequence counts as one character of its own, so no text is
// ever rejected.

// Bytes taken by the character that begins at text[at]; 0 when at is at or past the end.
std::size_t CharBytes(std::string_view text, std::size_t at);

// Bytes taken by the first `count` characters of text[at..]; stops early at the end of text.
std::size_t BytesOfChars(std::string_view text, std::size_t at, std::int32_t count);

// The number of characters in text.
std::int32_t Length(std::string_view text);

// The part of text that begins at the 1-based character position start (at least 1) and is
// length characters long. No length, or one past the end, gives the rest; a start past the
// end gives "".
std::string Substring(std::string_view text, std::int32_t start,
                      std::optional<std::int32_t> length = std::nullopt);

// The byte with A-Z folded to a-z; every other byte is left as it is.
constexpr unsigned char FoldCase(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// Whether a and b are the same text when A-Z and a-z are taken as equal.
inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const auto x = static_cast<unsigned char>(a[k]);
        const auto y = static_cast<unsigned char>(b[k]);
        if (x != y && FoldCase(x) != FoldCase(y)) return false;
    }
    return true;
}

}  // namespace tallyline
