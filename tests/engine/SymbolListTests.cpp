/*
 * Checks how a SymbolList is loaded by Assign and read back by index, with Upper() giving the
 * highest index rather than a count. Two helpers copy the lengths of a whole list, or the
 * candidates for one character, into vectors that a single EXPECT_EQ can compare. Each test builds
 * its own list, so no state passes between them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SymbolList.h"

namespace tallyline {
namespace {

std::vector<std::int32_t> LengthsOf(const SymbolList& list) {
    std::vector<std::int32_t> lengths;
    // Upper() is the last valid index, hence <=; after an empty Assign it is -1 and the body does
    // not run.
    for (std::int32_t k = 0; k <= list.Upper(); ++k) lengths.push_back(list.Length(k));
    return lengths;
}

std::vector<std::int32_t> Starting(const SymbolList& list, char c) {
    const auto span = list.StartingWith(static_cast<unsigned char>(c));
    return {span.begin(), span.end()};
}

TEST(SymbolList, BeforeAssignItIsUnsetWithUpperBoundZero) {
    const SymbolList list;
    EXPECT_FALSE(list.IsSet());
    EXPECT_EQ(list.Upper(), 0);
    EXPECT_TRUE(Starting(list, '+').empty());
}

TEST(SymbolList, MeasuresTheCalculatorsBreakSymbols) {
    SymbolList list;
    list.Assign({"+",   "-",   "*",   "/",   "^",   "AND", "OR",  "MOD", "XOR", "SQR",
                 "TAN", "ATN", "SIN", "COS", "EXP", "LOG", "ABS", "SGN", "EQV", "IMP"});
    EXPECT_TRUE(list.IsSet());
    EXPECT_EQ(list.Upper(), 19);
    EXPECT_EQ(LengthsOf(list), (std::vector<std::int32_t>{1, 1, 1, 1, 1, 3, 2, 3, 3, 3,
                                                          3, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
}

TEST(SymbolList, MeasuresInCharacters) {
    SymbolList list;
    list.Assign({"\t", "\r\n", " ", "\xC3\xA9t\xC3\xA9", "\xFF"});
    EXPECT_EQ(list.Upper(), 4);
    // Length counts characters, not bytes: the fourth entry takes five bytes, two for each
    // accented letter and one for t, yet measures 3. The lone byte FF is not valid UTF-8 and still
    // counts as 1.
    EXPECT_EQ(LengthsOf(list), (std::vector<std::int32_t>{1, 2, 1, 3, 1}));
    EXPECT_TRUE(list.IsAscii(1));
    EXPECT_FALSE(list.IsAscii(3));
    EXPECT_FALSE(list.IsAscii(4));
}

TEST(SymbolList, EmptyListHasUpperBoundMinusOne) {
    SymbolList list;
    list.Assign({"x"});
    list.Assign({});
    // Upper() is 0 both before Assign and for a one-entry list, so IsSet() is what tells those two
    // states apart.
    EXPECT_TRUE(list.IsSet());
    EXPECT_EQ(list.Upper(), -1);
    EXPECT_TRUE(Starting(list, 'x').empty());
}

TEST(SymbolList, CandidatesByFirstCharacterKeepListOrderAndIgnoreCase) {
    SymbolList list;
    list.Assign({"SQR", "+", "sin", "", "Sgn", "s"});
    // Index 3 is the empty entry; having no first character, it is no candidate here.
    EXPECT_EQ(Starting(list, 's'), (std::vector<std::int32_t>{0, 2, 4, 5}));
    EXPECT_EQ(Starting(list, 'S'), (std::vector<std::int32_t>{0, 2, 4, 5}));
    EXPECT_EQ(Starting(list, '+'), (std::vector<std::int32_t>{1}));
    EXPECT_TRUE(Starting(list, 'q').empty());
    EXPECT_EQ(list.Upper(), 5);  // the empty entry keeps its index
    EXPECT_EQ(list.Length(3), 0);
}

TEST(SymbolList, KeepsItsOwnCopy) {
    std::vector<std::string> texts{"AND", "OR"};
    SymbolList list;
    list.Assign(texts);
    texts[0] = "XOR";
    texts.push_back("MOD");
    EXPECT_EQ(list.Upper(), 1);
    EXPECT_EQ(list.Text(0), "AND");
}

}  // namespace
}  // namespace tallyline
