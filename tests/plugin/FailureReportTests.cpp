#include <gtest/gtest.h>
#include <tallyline/plugin/MathPlugin.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/FailureNames.h"
#include "plugin/Report.h"
#include "values/TestDoubles.h"
#include "values/Text.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace tallyline {
namespace {

// A failing text, its kind, and the part of it a user would point at (start and length in
// characters), with the function where one is named.
struct Failing {
    std::string text;
    Failure kind;
    std::int32_t start;
    std::int32_t length;
    std::string_view function = {};
};

void PrintTo(const Failing& c, std::ostream* os) {
    *os << "'" << c.text.substr(0, 40) << (c.text.size() > 40 ? "...'" : "'");
}

std::string Repeated(std::string_view part, int times) {
    std::string text;
    for (int k = 0; k < times; ++k) text += part;
    return text;
}

class FailureCase : public ::testing::TestWithParam<Failing> {};

TEST_P(FailureCase, NamesWhatFailedAndWhere) {
    const Failing& c = GetParam();
    MathPlugin plugin;
    bool isError = false;
    std::optional<FailureReport> report;
    const Value value = plugin.MathExpression(c.text, isError, report);
    ASSERT_TRUE(isError);
    EXPECT_TRUE(value.IsEmpty());
    ASSERT_TRUE(report.has_value());
    EXPECT_STREQ(NameOf(report->kind), NameOf(c.kind));
    EXPECT_EQ(report->start, c.start);
    EXPECT_EQ(report->length, c.length);
    EXPECT_EQ(report->function, c.function);
}

INSTANTIATE_TEST_SUITE_P(
    FailureReport, FailureCase,
    ::testing::Values(
        // brackets
        Failing{"2*(3+", Failure::UnclosedBracket, 2, 1},
        Failing{"((1)", Failure::UnclosedBracket, 0, 1},
        Failing{"1+(2*(3)", Failure::UnclosedBracket, 2, 1},
        Failing{"1)", Failure::UnopenedBracket, 1, 1},
        Failing{"(1))+2", Failure::UnopenedBracket, 3, 1},
        Failing{")", Failure::UnopenedBracket, 0, 1},
        // operands missing, at the start, the end, or between two operators
        Failing{"*2", Failure::MissingOperand, 0, 1}, Failing{"2*", Failure::MissingOperand, 1, 1},
        Failing{"2-", Failure::MissingOperand, 1, 1},
        Failing{"2*/3", Failure::MissingOperand, 1, 1},
        Failing{"1+2^*3", Failure::MissingOperand, 3, 1},
        Failing{"5 AND", Failure::MissingOperand, 2, 3},
        // two operands side by side
        Failing{"2(3)", Failure::AdjacentOperands, 0, 4},
        Failing{"(1)(2)", Failure::AdjacentOperands, 0, 6},
        Failing{"1+2 3", Failure::AdjacentOperands, 2, 3},
        // CR LF separates; a lone CR is part of an operand
        Failing{"1\r\n2", Failure::AdjacentOperands, 0, 4},
        Failing{"1+2\r", Failure::NotANumber, 2, 2}, Failing{"2*-abc", Failure::NotANumber, 2, 4},
        // a text in front of a bracket that reads as the number 0 is still an operand
        Failing{"00000000000000000(1/0)", Failure::AdjacentOperands, 0, 22},
        // a bracket's place is its own, not joined to an operator before it
        Failing{"*(1)", Failure::MissingOperand, 0, 1},
        Failing{"1\t+", Failure::MissingOperand, 2, 1},
        Failing{"sqr(4) 5", Failure::AdjacentOperands, 0, 8},
        Failing{"-5(1)", Failure::AdjacentOperands, 0, 5},
        Failing{"2--5(1)", Failure::AdjacentOperands, 2, 5},
        // texts that are no number, function names without a bracket
        Failing{"1+abc", Failure::NotANumber, 2, 3}, Failing{"1.2.3*2", Failure::NotANumber, 0, 5},
        Failing{"1e+5", Failure::NotANumber, 0, 2},
        // a number too large for a Double is a number still
        Failing{"2e308", Failure::TooLarge, 0, 5}, Failing{"1e400+1", Failure::TooLarge, 0, 5},
        Failing{"2*-1E999", Failure::TooLarge, 2, 6},
        Failing{"\xC3\xA9+1", Failure::NotANumber, 0, 1},
        Failing{"sqr 16", Failure::FunctionWithoutBracket, 0, 3},
        Failing{"2*LOG", Failure::FunctionWithoutBracket, 2, 3},
        // bounds
        Failing{Repeated("1+", 256) + "1", Failure::TooManyTokens, 512, 1},
        Failing{Repeated("1+", 256) + "x(1)", Failure::TooManyTokens, 512, 1},
        Failing{Repeated("(", 1001) + "1" + Repeated(")", 1001), Failure::NestedTooDeep, 1000, 1},
        // arithmetic
        Failing{"1+2/0", Failure::DivisionByZero, 2, 3},
        Failing{"2*(1/(3-3))", Failure::DivisionByZero, 3, 7},
        Failing{"7 MOD 0", Failure::DivisionByZero, 0, 7},
        Failing{"1 OR 0 MOD 0", Failure::DivisionByZero, 0, 12},
        // the gap between two word operators reads as 0, and shows with the operator after it
        Failing{"7 MOD EQV 4", Failure::DivisionByZero, 0, 11},
        Failing{"7 MOD EQV OR 4", Failure::DivisionByZero, 0, 14},
        // zero to a negative power divides by zero; a negative base keeps its sign outside
        Failing{"0^-1", Failure::DivisionByZero, 0, 4},
        Failing{"exp(-800)^-1", Failure::DivisionByZero, 0, 12},
        Failing{"(-8)^0.5/0", Failure::DivisionByZero, 0, 10},
        Failing{"(-8)^0.5+1/0", Failure::DivisionByZero, 9, 3},
        Failing{"3*(-2)/0", Failure::DivisionByZero, 0, 8},
        Failing{"1+-2/0", Failure::DivisionByZero, 2, 4},
        Failing{"1+sqr(-1)", Failure::OutsideDomain, 2, 7, "SQR"},
        Failing{"log(0)", Failure::OutsideDomain, 0, 6, "LOG"},
        Failing{"LOG(1-2)*3", Failure::OutsideDomain, 0, 8, "LOG"},
        Failing{"exp(1000)", Failure::TooLarge, 0, 9, "EXP"},
        Failing{"1e308*10", Failure::TooLarge, 0, 8},
        Failing{"1e308+1e308", Failure::TooLarge, 0, 11},
        // the sign in front of the first operand belongs to it
        Failing{"-1e308-1e308", Failure::TooLarge, 0, 12},
        Failing{"2+-1e308-1e308", Failure::TooLarge, 0, 14},
        Failing{"-7 -2147483648 MOD 2", Failure::OutsideInt32, 0, 20},
        Failing{"10^400", Failure::TooLarge, 0, 6},
        Failing{"1e308*1+1e308*1", Failure::TooLarge, 0, 15},
        Failing{"1e10 AND 1", Failure::OutsideInt32, 0, 10},
        Failing{"3 OR 2^40", Failure::OutsideInt32, 0, 9},
        // the first failure in the engine's order: an inner level completes first
        Failing{"1/0+(sqr(-1))", Failure::OutsideDomain, 5, 7, "SQR"}),
    [](const auto& row) { return std::to_string(row.index); });

// Every text gets a report exactly when it fails, inside the text, the same each time, named by
// a rule of its own; and the report's call gives the plain call's values, bit for bit. Random
// texts from a small alphabet of the language's pieces reach every kind; a failing case is
// printed with its seed (TALLYLINE_REPORT_SEED replays one).
TEST(FailureReport, ExistsExactlyWhenTheExpressionFails) {
    static constexpr std::string_view kPieces[] = {
        "1",   "2",   "0", "0.5", "1e308", "2^40", "(",   ")",  "(",   ")",   "+",
        "-",   "*",   "/", "^",   " ",     "AND",  "MOD", "OR", "sqr", "log", "exp",
        "abs", "sgn", "x", "7",   "3.25",  "1e5",  "sin", "-",  "(",   ")",   "\xC3\xA9"};
    const std::uint64_t seed = testing_doubles::SeedOfThisRun("TALLYLINE_REPORT_SEED");
    std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
    std::mt19937_64 random(seed);
    MathPlugin plugin;
    detail::Reporter reporter;
    int failures = 0;
    for (int n = 0; n < 20000; ++n) {
        std::string text;
        const int pieces = static_cast<int>(random() % 12);
        for (int k = 0; k < pieces; ++k) text += kPieces[random() % std::size(kPieces)];
        bool isError = false;
        std::optional<FailureReport> report;
        const Value value = plugin.MathExpression(text, isError, report);
        bool plainError = !isError;
        const Value plain = plugin.MathExpression(text, plainError);
        ASSERT_EQ(plainError, isError) << "'" << text << "', seed " << seed;
        ASSERT_EQ(report.has_value(), isError) << "'" << text << "', seed " << seed;
        if (!isError) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(plain.number()),
                      std::bit_cast<std::uint64_t>(value.number()))
                << "'" << text << "', seed " << seed;
            continue;
        }
        ++failures;
        bool reporterError = false;
        std::optional<FailureReport> named;
        reporter.Evaluate(text, reporterError, named);
        EXPECT_TRUE(reporter.Pinned()) << "'" << text << "', seed " << seed;
        const std::int32_t length = Length(text);
        EXPECT_GE(report->start, 0) << "'" << text << "'";
        EXPECT_GE(report->length, 0) << "'" << text << "'";
        EXPECT_LE(report->start + report->length, length) << "'" << text << "', seed " << seed;
        std::optional<FailureReport> again;
        plugin.MathExpression(text, isError, again);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->kind, report->kind) << "'" << text << "'";
        EXPECT_EQ(again->start, report->start) << "'" << text << "'";
        EXPECT_EQ(again->length, report->length) << "'" << text << "'";
    }
    EXPECT_GT(failures, 1000);
}

// The second pass reads no byte past the text it is handed: each text in a heap block of exactly
// its size, with no terminator, which AddressSanitizer guards.
TEST(FailureReport, ReadsOnlyTheTextItIsHanded) {
    MathPlugin plugin;
    for (const std::string_view text :
         {"2*(3+", "1)", "sqr", "1 AN", "2*", "1+\r", "(", "1e308*10", "7 MOD 0", "\xE2\x82"}) {
        const auto block = std::make_unique<char[]>(text.size());
        std::copy(text.begin(), text.end(), block.get());
        bool isError = false;
        std::optional<FailureReport> report;
        plugin.MathExpression(std::string_view(block.get(), text.size()), isError, report);
        EXPECT_TRUE(isError) << text;
        EXPECT_EQ(report.has_value(), isError) << text;
    }
}

// A text the engine takes is never too long: 2^31 - 1 bytes, 257 terms and then zero bytes,
// fails at the term that one level cannot hold, which the scan meets long before the end; one
// byte more is too long. The text is a mapping of zero pages, which is never made resident;
// skipped where no such mapping is made.
TEST(FailureReport, TextTooLongOnlyPastTheEnginesLength) {
#if __has_include(<sys/mman.h>) && SIZE_MAX > UINT32_MAX
    constexpr std::size_t kLongest = 2147483647;
    void* const mapping = mmap(nullptr, kLongest + 1, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) GTEST_SKIP() << "no mapping of 2 GiB";
    char* const text = static_cast<char*>(mapping);
    const std::string terms = Repeated("1+", 257);
    std::copy(terms.begin(), terms.end(), text);
    MathPlugin plugin;
    for (const std::size_t size : {kLongest, kLongest + 1}) {
        bool isError = false;
        std::optional<FailureReport> report;
        plugin.MathExpression(std::string_view(text, size), isError, report);
        ASSERT_TRUE(isError);
        ASSERT_TRUE(report.has_value());
        if (size == kLongest) {
            EXPECT_STREQ(NameOf(report->kind), "TooManyTokens");
            EXPECT_EQ(report->start, 512);
            EXPECT_EQ(report->length, 1);
        } else {
            EXPECT_STREQ(NameOf(report->kind), "TextTooLong");
        }
    }
    munmap(mapping, kLongest + 1);
#else
    GTEST_SKIP() << "no mapping of 2 GiB on this platform";
#endif
}

TEST(FailureReport, IsEmptiedBySuccess) {
    MathPlugin plugin;
    bool isError = false;
    std::optional<FailureReport> report;
    plugin.MathExpression("1/0", isError, report);
    ASSERT_TRUE(report.has_value());
    const Value value = plugin.MathExpression("1+1", isError, report);
    EXPECT_FALSE(isError);
    EXPECT_FALSE(report.has_value());
    EXPECT_EQ(value.number(), 2.0);
}

// The report's entry point misused: flags and a report left from before, empty and hostile
// texts, the two entry points alternated on one plug-in, and a report read after its plug-in
// is gone. Each call returns, with the flag the two-argument call gives and a report exactly
// when it fails, inside the text.
struct Misuse {
    const char* name;
    std::string text;
};

TEST(FailureReport, MisuseTable) {
    const std::vector<Misuse> table = {
        {"empty", ""},
        {"blanks only", "   "},
        {"a zero byte", std::string("1+\0", 3)},
        {"invalid UTF-8", "1+\xff\xfe"},
        {"a cut UTF-8 sequence", "1+\xe2\x82"},
        {"100,000 opening brackets", std::string(100000, '(')},
        {"100,000 closing brackets", std::string(100000, ')')},
        {"1,001 nested levels", std::string(1001, '(') + "1" + std::string(1001, ')')},
        {"257 terms in one level",
         [] {
             std::string t = "1";
             for (int k = 0; k < 256; ++k) t += "+1";
             return t;
         }()},
        {"only operators", "*/^+-"},
        {"a function name alone", "sqr"},
    };
    for (const bool errorBefore : {false, true}) {
        for (const Misuse& row : table) {
            SCOPED_TRACE(row.name);
            MathPlugin plugin;
            bool plainError = false;
            const Value plain = plugin.MathExpression(row.text, plainError);
            bool isError = errorBefore;
            // A report left from an earlier failure of another text.
            std::optional<FailureReport> report = FailureReport{Failure::TooLarge, 7, 9, "EXP"};
            const Value value = plugin.MathExpression(row.text, isError, report);
            EXPECT_EQ(isError, plainError);
            EXPECT_EQ(report.has_value(), isError);
            if (!isError) {
                EXPECT_EQ(value.number(), plain.number());
            }
            if (report) {
                EXPECT_GE(report->start, 0);
                EXPECT_GE(report->length, 0);
                EXPECT_LE(report->start + report->length,
                          static_cast<std::int32_t>(row.text.size()));
            }
            // The two-argument call after the report's gives what it gave before.
            bool again = false;
            plugin.MathExpression(row.text, again);
            EXPECT_EQ(again, plainError);
        }
    }
}

TEST(FailureReport, OutlivesItsPlugin) {
    std::optional<FailureReport> report;
    {
        MathPlugin plugin;
        bool isError = false;
        plugin.MathExpression("sqr(-1)", isError, report);
    }
    ASSERT_TRUE(report.has_value());
    EXPECT_EQ(report->function, "SQR");  // a view of storage that outlives every plug-in
}

}  // namespace
}  // namespace tallyline
