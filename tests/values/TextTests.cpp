#include <gtest/gtest.h>
#include <tallyline/values/Value.h>

#include <string>
#include <utility>

#include "values/Text.h"

namespace tallyline {
namespace {

TEST(Text, LengthCountsCodePointsAndInvalidBytes) {
    EXPECT_EQ(Length(""), 0);
    EXPECT_EQ(Length("abc"), 3);
    EXPECT_EQ(Length("\r\n"), 2);
    EXPECT_EQ(Length("\xC3\xA9t\xC3\xA9"), 3);  // été
    EXPECT_EQ(Length("\xF0\x9F\x98\x80"), 1);   // one emoji
    EXPECT_EQ(Length("\xFF\xFE"), 2);           // never valid
    EXPECT_EQ(Length("\xC3"), 1);               // cut short
    EXPECT_EQ(Length("\xE2\x82"), 2);           // cut short after two bytes
    EXPECT_EQ(Length("\xC0\xAF"), 2);           // overlong form
    EXPECT_EQ(Length("\xED\xA0\x80"), 3);       // surrogate
    EXPECT_EQ(Length("\xF4\x90\x80\x80"), 4);   // above U+10FFFF
    EXPECT_EQ(Length(std::string_view("a\0b", 3)), 3);
}

TEST(Text, SubstringIsOneBasedOnCharacters) {
    EXPECT_EQ(Substring("2*12-(-19", 3, 2), "12");
    EXPECT_EQ(Substring("abc", 2), "bc");
    EXPECT_EQ(Substring("abc", 2, 5), "bc");
    EXPECT_EQ(Substring("abc", 4), "");
    EXPECT_EQ(Substring("abc", 9, 1), "");
    EXPECT_EQ(Substring("abc", 1, 0), "");
    EXPECT_EQ(Substring("\xC3\xA9t\xC3\xA9", 2, 2), "t\xC3\xA9");
}

TEST(Text, CaseFoldsAsciiLettersOnly) {
    EXPECT_TRUE(EqualIgnoringCase("sqr", "SQR"));
    EXPECT_TRUE(EqualIgnoringCase("Mod", "mOD"));
    EXPECT_FALSE(EqualIgnoringCase("sqr", "sq"));
    EXPECT_FALSE(EqualIgnoringCase("[", "{"));  // differ by the same bit as A and a
    EXPECT_FALSE(EqualIgnoringCase("@", "`"));
    EXPECT_FALSE(EqualIgnoringCase("\xC3\xA9", "\xC3\x89"));  // é and É are not folded
}

}  // namespace
}  // namespace tallyline

namespace tallyline {
namespace {

// Texts of every length around the inline limit keep every byte, made, copied, moved and
// assigned.
TEST(ValueText, KeepsEveryByteOfEveryLength) {
    for (std::size_t length = 0; length <= 40; ++length) {
        std::string text;
        for (std::size_t k = 0; k < length; ++k) text += static_cast<char>('a' + (k * 7) % 26);
        const Value made = Value::FromText(text);
        ASSERT_EQ(made.text(), text) << length;
        Value copied(made);
        ASSERT_EQ(copied.text(), text) << length;
        Value moved(std::move(copied));
        ASSERT_EQ(moved.text(), text) << length;
        Value assigned("x");
        assigned = moved;
        ASSERT_EQ(assigned.text(), text) << length;
    }
}

}  // namespace
}  // namespace tallyline
