#include "engine/SymbolList.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace tallyline {

void SymbolList::Assign(const std::vector<std::string>& texts) {
    // Build everything in locals first so that the list is replaced in one piece.
    std::vector<std::string> copy = texts;
    std::vector<std::int32_t> lengths(copy.size(), 0);
    std::vector<char> ascii(copy.size(), 0);
    std::vector<std::string> folded = copy;
    std::vector<Word> words(copy.size());
    for (std::size_t k = 0; k < copy.size(); ++k) {
        for (char& c : folded[k]) c = static_cast<char>(FoldCase(static_cast<unsigned char>(c)));
        lengths[k] = tallyline::Length(copy[k]);
        ascii[k] = std::all_of(copy[k].begin(), copy[k].end(),
                               [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii[k] && !copy[k].empty() && copy[k].size() <= 8) {
            // Made byte by byte and read as words, as the text is: the same on any byte order.
            std::array<unsigned char, 8> bytes{}, letters{}, keep{};
            for (std::size_t i = 0; i < folded[k].size(); ++i) {
                bytes[i] = static_cast<unsigned char>(folded[k][i]);
                letters[i] = bytes[i] >= 'a' && bytes[i] <= 'z' ? 0x20 : 0;
                keep[i] = 0xFF;
            }
            std::memcpy(&words[k].folded, bytes.data(), 8);
            std::memcpy(&words[k].letters, letters.data(), 8);
            std::memcpy(&words[k].keep, keep.data(), 8);
            words[k].bytes = static_cast<std::uint32_t>(copy[k].size());
        }
    }

    std::array<std::uint32_t, 257> start{};
    for (const std::string& text : copy) {
        if (!text.empty()) ++start[FoldCase(static_cast<unsigned char>(text[0])) + 1u];
    }
    for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
    std::vector<std::int32_t> byFirst(start[256]);
    std::array<std::uint32_t, 256> next{};
    std::copy(start.begin(), start.end() - 1, next.begin());
    for (std::size_t k = 0; k < copy.size(); ++k) {
        if (copy[k].empty()) continue;
        byFirst[next[FoldCase(static_cast<unsigned char>(copy[k][0]))]++] =
            static_cast<std::int32_t>(k);
    }

    texts_ = std::move(copy);
    folded_ = std::move(folded);
    lengths_ = std::move(lengths);
    ascii_ = std::move(ascii);
    words_ = std::move(words);
    upper_ = static_cast<std::int32_t>(texts_.size()) - 1;
    byFirst_ = std::move(byFirst);
    firstStart_ = start;
    isSet_ = true;
}

bool SymbolAt(std::string_view text, std::size_t at, const std::string& symbol, std::int32_t length,
              bool ascii) {
    if (symbol.empty() || at >= text.size() || symbol.size() > text.size() - at) return false;
    for (std::size_t k = 0; k < symbol.size(); ++k) {
        if (FoldCase(static_cast<unsigned char>(text[at + k])) !=
            static_cast<unsigned char>(symbol[k])) {
            return false;
        }
    }
    // Equal bytes are equal characters unless the text's character at the symbol's end runs
    // on past it, which only a symbol with non-ASCII bytes can meet.
    return ascii || BytesOfChars(text, at, length) == symbol.size();
}

}  // namespace tallyline
