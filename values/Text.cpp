/*
 * Walks UTF-8 text one character at a time without decoding it. CharBytes alone decides where a
 * character ends; the other functions add up its results, so counts and cuts always agree. Each
 * walk starts from a given byte offset and keeps no state between calls.
 */
#include "values/Text.h"

#include <algorithm>

namespace tallyline {

namespace {

bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

}  // namespace

std::size_t CharBytes(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    // The accepted range of the second byte narrows for some lead bytes, which rules out
    // overlong forms, surrogates and code points above U+10FFFF.
    std::size_t need = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // A stray continuation byte, C0, C1 or F5 to FF cannot lead a sequence.
        return 1;
    }
    // A sequence cut off by the end: E2 82 leaves 2 bytes where need is 2, so E2 counts alone,
    // then 82.
    if (text.size() - at <= need) return 1;
    const auto second = static_cast<unsigned char>(text[at + 1]);
    if (second < low || second > high) return 1;
    for (std::size_t k = 2; k <= need; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(text[at + k]))) return 1;
    }
    return need + 1;
}

std::size_t BytesOfChars(std::string_view text, std::size_t at, std::int32_t count) {
    std::size_t end = at;
    // Ends because CharBytes gives at least 1 before the end; a negative count takes nothing.
    for (std::int32_t k = 0; k < count && end < text.size(); ++k) end += CharBytes(text, end);
    return end - std::min(at, end);
}

std::int32_t Length(std::string_view text) {
    std::int32_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += CharBytes(text, at)) ++count;
    return count;
}

std::string Substring(std::string_view text, std::int32_t start,
                      std::optional<std::int32_t> length) {
    if (start < 1) start = 1;
    // For "aéb" and start 3, two characters are skipped, 1 + 2 bytes, so from is 3.
    const std::size_t from = BytesOfChars(text, 0, start - 1);
    if (from >= text.size()) return {};
    if (!length) return std::string(text.substr(from));
    const std::size_t bytes = BytesOfChars(text, from, std::max<std::int32_t>(*length, 0));
    return std::string(text.substr(from, bytes));
}

}  // namespace tallyline
