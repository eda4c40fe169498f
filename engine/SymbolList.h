#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "values/Text.h"

namespace tallyline {

// One kind of the engine's symbol lists: its own copy of the owner's texts, the length of each
// entry in characters and the index of its last entry. Before the first Assign the list is
// unset: it has no entries, its upper bound is 0, and the engine fails any test of it.
class SymbolList {
public:
    // Replaces the list with a copy of texts, measuring every entry once. An empty entry keeps
    // its index but never matches anywhere.
    void Assign(const std::vector<std::string>& texts);

    bool IsSet() const { return isSet_; }
    std::int32_t Upper() const { return upper_; }
    const std::string& Text(std::int32_t k) const { return texts_[static_cast<std::size_t>(k)]; }
    // Entry k with A-Z written as a-z, for matching.
    const std::string& Folded(std::int32_t k) const { return folded_[static_cast<std::size_t>(k)]; }
    std::int32_t Length(std::int32_t k) const { return lengths_[static_cast<std::size_t>(k)]; }
    // Whether entry k is plain ASCII, so that a byte-wise match is a character-wise match.
    bool IsAscii(std::int32_t k) const { return ascii_[static_cast<std::size_t>(k)] != 0; }

    // An ASCII entry of 1 to 8 bytes as one word, to compare with 8 bytes of a text at once:
    // where `bytes` of the text remain, the text's word, cut to `keep`, with the bits of
    // `letters` set, equals `folded` exactly where the text holds the entry (A-Z equal to a-z:
    // only a letter's two cases give that letter with bit 5 set, and the other bytes are
    // compared as they are). bytes is 0 for every other entry.
    struct Word {
        std::uint64_t folded = 0;
        std::uint64_t letters = 0;
        std::uint64_t keep = 0;
        std::uint32_t bytes = 0;
    };
    const Word& WordOf(std::int32_t k) const { return words_[static_cast<std::size_t>(k)]; }

    // The entries that can begin with this byte (A-Z equal to a-z), in list order.
    std::span<const std::int32_t> StartingWith(unsigned char byte) const {
        const unsigned char key = FoldCase(byte);
        return {byFirst_.data() + firstStart_[key], firstStart_[key + 1u] - firstStart_[key]};
    }

private:
    std::vector<std::string> texts_;
    std::vector<std::string> folded_;
    std::vector<std::int32_t> lengths_;
    std::vector<char> ascii_;
    std::vector<Word> words_;
    std::int32_t upper_ = 0;
    bool isSet_ = false;
    // Entries grouped by folded first byte: byFirst_[firstStart_[b] .. firstStart_[b + 1]).
    std::vector<std::int32_t> byFirst_;
    std::array<std::uint32_t, 257> firstStart_{};
};

// Whether the symbol stands whole at byte offset `at` of text, the start of a character. The
// symbol is given case folded (A-Z as a-z); length is its stored length in characters, and
// ascii whether it is plain ASCII.
bool SymbolAt(std::string_view text, std::size_t at, const std::string& symbol, std::int32_t length,
              bool ascii);

}  // namespace tallyline
