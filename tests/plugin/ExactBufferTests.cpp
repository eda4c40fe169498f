// No public function reads memory its caller did not hand it. Every text goes in through a heap
// block of exactly its size, with no terminator and nothing after it, so that a read one byte
// past the end is a heap overflow that AddressSanitizer reports; without it, the answers must
// still be those for the same text handed in as a string of its own.
#include <gtest/gtest.h>
#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/Value.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/RecordingOwner.h"
#include "plugin/Repeat.h"

namespace tallyline {
namespace {

using testing::Repeat;

// A copy of text in a block of exactly its size.
class ExactCopy {
public:
    explicit ExactCopy(std::string_view text)
        : bytes_(std::make_unique<char[]>(text.size())), size_(text.size()) {
        // No text here comes near the largest object size; saying so keeps GCC's bounds check
        // from warning about the copy.
        if (size_ > static_cast<std::size_t>(std::numeric_limits<std::ptrdiff_t>::max())) {
            std::abort();
        }
        std::memcpy(bytes_.get(), text.data(), size_);
    }
    std::string_view View() const { return {bytes_.get(), size_}; }

private:
    std::unique_ptr<char[]> bytes_;
    std::size_t size_;
};

// Texts that end wherever a read past the end would matter: inside a symbol («1 AN», «1+sq»,
// «1 O»), inside a character of several bytes or on a lone lead byte, on the first byte of the
// line break, and around the 16 bytes a short operand is copied by. Every prefix of each is
// tried as well.
std::vector<std::string> Texts() {
    return {
        "2*12-(-19*4*sqr(32-12))",
        "1 AND 3",
        "1+sqr(4) OR 2",
        "7 xor 1\r\n+ 2",
        "abs(-2.5)*exp(1)",
        "12345678901234567+1",
        "1234567890123456+12345678901234567890",
        "1.5e300/3e-7",
        "((1)+(2))",
        "x\xE2\x82\xAC+\xC3\xA9",  // x€+é
        "1+\xF0\x9F\x98\x80",      // 1+ and an emoji
        "2+\xC3",                  // a lone lead byte
        Repeat("1+", 20) + "1",
        Repeat("(", 30) + "5" + Repeat(")", 30),
    };
}

std::vector<std::string> TextsAndTheirPrefixes() {
    std::vector<std::string> all;
    for (const std::string& text : Texts()) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) all.push_back(text.substr(0, cut));
    }
    return all;
}

TEST(ExactBuffer, ValueFromText) {
    for (const std::string& text : TextsAndTheirPrefixes()) {
        SCOPED_TRACE(text);
        const ExactCopy copy(text);
        const Value value = Value::FromText(copy.View());
        ASSERT_EQ(value.kind(), Value::Kind::Text);
        EXPECT_EQ(value.text(), text);
        const Value again = value;  // NOLINT(performance-unnecessary-copy-initialization)
        EXPECT_EQ(again.text(), text);
    }
}

// AssignShortText reads the whole block of 16 it is handed, and nothing beyond it, whatever
// size it is told.
TEST(ExactBuffer, ValueAssignShortText) {
    const std::string sixteen = "0123456789abcdef";
    const ExactCopy block(sixteen);
    for (std::uint32_t size = 0; size <= Value::kShortText + 2; ++size) {
        SCOPED_TRACE(size);
        Value value(std::string(40, 'h'));  // on the heap before: released
        value.AssignShortText(
            std::span<const char, Value::kShortText>(block.View().data(), Value::kShortText), size);
        EXPECT_EQ(value.text(), sixteen.substr(0, size));
    }
}

// The resolver on the calculator's lists, at the top level and as a direct nested call: the
// same events, flags and counts as for the text in a string of its own.
TEST(ExactBuffer, ExpressionResolver) {
    for (const std::string& text : TextsAndTheirPrefixes()) {
        for (const std::int32_t exitNodeIndex : {-1, 0}) {
            SCOPED_TRACE(::testing::Message() << "'" << text << "' exit " << exitNodeIndex);
            const auto resolve = [&](std::string_view view) {
                testing::RecordingOwner owner;
                SymbolEngine engine(&owner);
                testing::UseCalculatorLists(engine);
                std::int32_t readed = -99;
                bool isError = true;
                Value parent;
                const Value result =
                    engine.ExpressionResolver(view, readed, isError, exitNodeIndex, parent);
                owner.log.push_back(testing::Show(result) + (isError ? " error " : " ok ") +
                                    std::to_string(readed));
                return owner.log;
            };
            const ExactCopy copy(text);
            EXPECT_EQ(resolve(copy.View()), resolve(text));
        }
    }
}

TEST(ExactBuffer, MathExpression) {
    MathPlugin plugin;
    const auto shown = [&](std::string_view view) {
        bool isError = false;
        const Value result = plugin.MathExpression(view, isError);
        return isError ? std::string("Error!") : ToText(result);
    };
    for (const std::string& text : TextsAndTheirPrefixes()) {
        SCOPED_TRACE(text);
        const ExactCopy copy(text);
        EXPECT_EQ(shown(copy.View()), shown(text));
    }
}

}  // namespace
}  // namespace tallyline
