#include <gtest/gtest.h>
#include <tallyline/plugin/MathPlugin.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "plugin/FailureNames.h"
#include "values/TestDoubles.h"

// Properties every failure report keeps, checked on random texts through the public entry point
// only: each text that fails is asked where it failed, and the part named is cut out, evaluated
// alone, mended or widened by its sign to see that it is the part that shows the failure. A
// text that breaks a property is shrunk to a smaller one that still breaks it and printed with
// the run's seed.
//
// TALLYLINE_REPORT_SEED replays a run; TALLYLINE_REPORT_TEXTS sets how many texts it makes.

namespace tallyline {
namespace {

constexpr std::array kEveryKind = {
    Failure::UnclosedBracket,  Failure::UnopenedBracket, Failure::MissingOperand,
    Failure::AdjacentOperands, Failure::NotANumber,      Failure::FunctionWithoutBracket,
    Failure::TooManyTokens,    Failure::NestedTooDeep,   Failure::TextTooLong,
    Failure::DivisionByZero,   Failure::OutsideDomain,   Failure::TooLarge,
    Failure::OutsideInt32};

// A text as one quoted line: printable ASCII as it is, every other byte escaped.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (ch == '\r') {
            out += "\\r";
        } else if (ch == '\n') {
            out += "\\n";
        } else if (ch == '\t') {
            out += "\\t";
        } else if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += ch;
        } else {
            out += "\\x";
            out += "0123456789ABCDEF"[byte >> 4];
            out += "0123456789ABCDEF"[byte & 15];
        }
    }
    if (out.size() > 200)
        out = out.substr(0, 160) + "...(" + std::to_string(text.size()) + " bytes)";
    return out + "\"";
}

// ---------------------------------------------------------------------------------------------
// Characters: a code point of well-formed UTF-8, or else one byte. Written here from the
// definition of well-formed UTF-8, so that the check does not lean on the core's own counting.

std::size_t WellFormedLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) {
        return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u;
    };
    const unsigned lead = byte(0);
    const auto continuation = [&](std::size_t k, unsigned low, unsigned high) {
        const unsigned b = byte(k);
        return at + k < text.size() && b >= low && b <= high;
    };
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return continuation(1, 0x80, 0xBF) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;   // no overlong form
        const unsigned high = lead == 0xED ? 0x9F : 0xBF;  // no surrogate
        return continuation(1, low, high) && continuation(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80;   // no overlong form
        const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;  // nothing above U+10FFFF
        return continuation(1, low, high) && continuation(2, 0x80, 0xBF) &&
                       continuation(3, 0x80, 0xBF)
                   ? 4
                   : 0;
    }
    return 0;
}

// The bytes of the character that begins at byte `at`.
std::size_t CharBytes(std::string_view text, std::size_t at) {
    const std::size_t length = WellFormedLength(text, at);
    return length == 0 ? 1 : length;
}

// The byte offset of every character, and the text's size after the last one.
std::vector<std::size_t> CharStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t at = 0; at < text.size(); at += CharBytes(text, at)) starts.push_back(at);
    starts.push_back(text.size());
    return starts;
}

std::int32_t CharCount(std::string_view text) {
    std::int32_t count = 0;
    for (std::size_t at = 0; at < text.size(); at += CharBytes(text, at)) ++count;
    return count;
}

// The byte where the character `count` characters after the one at byte `from` begins.
std::size_t ByteAfterChars(std::string_view text, std::size_t from, std::int32_t count) {
    for (; count > 0 && from < text.size(); --count) from += CharBytes(text, from);
    return from;
}

std::size_t ByteOfChar(std::string_view text, std::int32_t index) {
    return ByteAfterChars(text, 0, index);
}

// The bytes of characters [start, start + length) of text; the caller has checked the range.
std::string_view CharSlice(std::string_view text, std::int32_t start, std::int32_t length) {
    const std::size_t from = ByteOfChar(text, start);
    return text.substr(from, ByteAfterChars(text, from, length) - from);
}

bool InsideText(std::string_view text, const FailureReport& report) {
    return report.start >= 0 && report.length >= 0 &&
           std::int64_t{report.start} + report.length <= CharCount(text);
}

// ---------------------------------------------------------------------------------------------
// Outcomes of the plug-in.

struct Outcome {
    bool isError = false;
    bool plainIsError = false;  // the call without a report
    bool empty = false;
    double number = 0.0;
    std::optional<FailureReport> report;
};

// The call without a report too when `plain` is set; the texts of the run are evaluated both
// ways, the parts and mended texts a property makes only with a report.
Outcome Evaluate(MathPlugin& plugin, std::string_view text, bool plain = false) {
    Outcome outcome;
    if (plain) plugin.MathExpression(text, outcome.plainIsError);
    // A report left from before, to see it emptied or rewritten.
    outcome.report = FailureReport{Failure::OutsideInt32, -7, -7, "left over"};
    const Value value = plugin.MathExpression(text, outcome.isError, outcome.report);
    outcome.empty = value.IsEmpty();
    if (!outcome.empty) outcome.number = value.number();
    return outcome;
}

bool FailsAs(const Outcome& outcome, Failure kind) {
    return outcome.isError && outcome.report && outcome.report->kind == kind;
}

std::string Described(std::string_view text, const Outcome& outcome) {
    if (!outcome.isError) return "gives " + ToText(Value(outcome.number));
    std::ostringstream out;
    if (!outcome.report) return "fails with no report";
    const FailureReport& r = *outcome.report;
    out << NameOf(r.kind) << " at " << r.start << "+" << r.length;
    if (!r.function.empty()) out << " (" << r.function << ")";
    if (InsideText(text, r)) out << " " << Quoted(CharSlice(text, r.start, r.length));
    return out.str();
}

// ---------------------------------------------------------------------------------------------
// Pieces of the language, read from the text alone.

bool IsSeparatorAt(std::string_view text, std::size_t at) {
    const char ch = text[at];
    if (ch == ' ' || ch == '\t') return true;
    if (ch == '\r') return at + 1 < text.size() && text[at + 1] == '\n';
    if (ch == '\n') return at > 0 && text[at - 1] == '\r';
    return false;
}

bool IsOperatorChar(char ch) {
    return ch == '+' || ch == '-' || ch == '*' || ch == '/' || ch == '^';
}

constexpr std::array<std::string_view, 6> kWordOperators = {"AND", "OR",  "MOD",
                                                            "XOR", "EQV", "IMP"};
constexpr std::array<std::string_view, 9> kFunctions = {"SQR", "TAN", "ATN", "SIN", "COS",
                                                        "EXP", "LOG", "ABS", "SGN"};

bool SameLetters(std::string_view a, std::string_view upper) {
    if (a.size() != upper.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const char ch = a[k];
        const char folded = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
        if (folded != upper[k]) return false;
    }
    return true;
}

// Whether text[0..end) ends with a word operator, in any letter case.
bool EndsWithWordOperator(std::string_view text, std::size_t end) {
    for (const std::string_view word : kWordOperators) {
        if (end >= word.size() && SameLetters(text.substr(end - word.size(), word.size()), word))
            return true;
    }
    return false;
}

// Whether the '+' or '-' at byte `at` is a sign: at the start of the text, or after an
// operator, an opening bracket or a word operator, separators between them or not. After an
// operand it is the operator of a sum instead.
bool IsUnarySign(std::string_view text, std::size_t at) {
    std::size_t before = at;
    while (before > 0 && IsSeparatorAt(text, before - 1)) --before;
    if (before == 0) return true;
    const char ch = text[before - 1];
    return IsOperatorChar(ch) || ch == '(' || EndsWithWordOperator(text, before);
}

// A number as the language writes it: digits with an optional decimal point, an optional
// exponent of digits (a sign would split the text), at least one digit before the exponent.
bool IsNumberLiteral(std::string_view text) {
    std::size_t at = 0;
    std::size_t digits = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at, ++digits;
    }
    if (digits == 0) return false;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const std::size_t exponent = at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == exponent) return false;
    }
    return at == text.size();
}

bool LiteralTooLarge(std::string_view literal) {
    const std::string copy(literal);
    errno = 0;
    const double value = std::strtod(copy.c_str(), nullptr);
    return std::isinf(value);
}

int DeepestBracket(std::string_view text) {
    int depth = 0, deepest = 0;
    for (const char ch : text) {
        if (ch == '(') deepest = std::max(deepest, ++depth);
        if (ch == ')' && depth > 0) --depth;
    }
    return deepest;
}

// The most pieces one bracket level holds: operators, runs of other characters, and each
// bracket group as one piece of the level around it.
int MostPiecesOnALevel(std::string_view text) {
    std::vector<int> pieces(1, 0);
    int most = 0;
    bool inRun = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char ch = text[at];
        const bool runChar =
            !IsSeparatorAt(text, at) && !IsOperatorChar(ch) && ch != '(' && ch != ')';
        if (runChar) {
            if (!inRun) ++pieces.back();
            inRun = true;
            continue;
        }
        inRun = false;
        if (IsOperatorChar(ch)) ++pieces.back();
        if (ch == '(') {
            ++pieces.back();
            pieces.push_back(0);
        }
        if (ch == ')' && pieces.size() > 1) {
            most = std::max(most, pieces.back());
            pieces.pop_back();
        }
    }
    for (const int count : pieces) most = std::max(most, count);
    return most;
}

// The byte just past the bracket that closes the one opened at `open`, or npos.
std::size_t ClosingBracket(std::string_view text, std::size_t open) {
    int depth = 0;
    for (std::size_t at = open; at < text.size(); ++at) {
        if (text[at] == '(') ++depth;
        if (text[at] == ')' && --depth == 0) return at + 1;
    }
    return std::string_view::npos;
}

// A range that is one function call, signs before it or not: the function and its argument.
struct Call {
    std::string_view function;
    std::string_view argument;
};

std::optional<Call> AsCall(std::string_view range) {
    std::size_t at = 0;
    while (at < range.size() && (range[at] == '-' || range[at] == '+' || range[at] == ' ')) ++at;
    for (const std::string_view name : kFunctions) {
        if (range.size() < at + name.size() || !SameLetters(range.substr(at, name.size()), name))
            continue;
        std::size_t open = at + name.size();
        while (open < range.size() && IsSeparatorAt(range, open)) ++open;
        if (open >= range.size() || range[open] != '(') return std::nullopt;
        if (ClosingBracket(range, open) != range.size()) return std::nullopt;
        return Call{name, range.substr(open + 1, range.size() - open - 2)};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The properties. Each looks at one text and its outcome and tells what it breaks, or nothing;
// a text that does not fail breaks none but the first.

struct Lab {
    MathPlugin main;   // evaluates the texts of the run, one after the other
    MathPlugin other;  // evaluates cut-out and mended texts, so its history differs
};

using Violation = std::optional<std::string>;
using Check = Violation (*)(Lab&, const std::string&, const Outcome&);

Violation ReportExactlyWhenError(Lab&, const std::string&, const Outcome& o) {
    if (o.isError != o.plainIsError) return "the calls with a report and without one disagree";
    if (o.report.has_value() != o.isError) return "a report is there although IsError is not set";
    if (o.isError && !o.empty) return "an error comes with a value";
    return std::nullopt;
}

Violation RangeInsideText(Lab&, const std::string& text, const Outcome& o) {
    if (!o.report) return std::nullopt;
    if (InsideText(text, *o.report)) return std::nullopt;
    std::ostringstream out;
    out << "range " << o.report->start << "+" << o.report->length << " in a text of "
        << CharCount(text) << " characters";
    return out.str();
}

bool IsLimitKind(Failure kind) {
    return kind == Failure::TooManyTokens || kind == Failure::NestedTooDeep ||
           kind == Failure::TextTooLong;
}

bool IsBracketKind(Failure kind) {
    return kind == Failure::UnclosedBracket || kind == Failure::UnopenedBracket;
}

// The range, evaluated alone, fails with the report's kind. Brackets and limits are checked by
// the two properties after this one instead.
Violation RangeAloneFailsTheSameWay(Lab& lab, const std::string& text, const Outcome& o) {
    if (!o.report || !InsideText(text, *o.report)) return std::nullopt;
    if (IsBracketKind(o.report->kind) || IsLimitKind(o.report->kind)) return std::nullopt;
    const std::string_view range = CharSlice(text, o.report->start, o.report->length);
    const Outcome alone = Evaluate(lab.other, range);
    if (FailsAs(alone, o.report->kind)) return std::nullopt;
    return "the range " + Quoted(range) + " alone " + Described(range, alone);
}

// A bracket reported stray or unclosed is one, and mending it mends that failure: removing the
// stray ')' leaves no stray bracket before it; a ')' appended, which closes the innermost open
// bracket, leaves that '(' no longer unclosed, so the innermost is the one named.
Violation BracketFixMendsIt(Lab& lab, const std::string& text, const Outcome& o) {
    if (!o.report || !InsideText(text, *o.report) || !IsBracketKind(o.report->kind))
        return std::nullopt;
    const FailureReport& r = *o.report;
    if (r.length < 1) return "the range is empty";
    const std::string_view range = CharSlice(text, r.start, r.length);
    if (r.kind == Failure::UnopenedBracket) {
        if (range != ")") return "the range " + Quoted(range) + " is not one ')'";
        const std::size_t at = ByteOfChar(text, r.start);
        int depth = 0;
        for (std::size_t k = 0; k < at; ++k) {
            if (text[k] == '(') ++depth;
            if (text[k] == ')' && --depth < 0) return "an earlier ')' is stray already";
        }
        if (depth > 0) return "this ')' closes a bracket opened before it";
        const std::string mended = text.substr(0, at) + text.substr(at + 1);
        const Outcome after = Evaluate(lab.other, mended);
        if (FailsAs(after, Failure::UnopenedBracket) && after.report->start < r.start)
            return "without it, " + Quoted(mended) + " " + Described(mended, after);
        return std::nullopt;
    }
    if (range.back() != '(') return "the range " + Quoted(range) + " does not end with '('";
    const std::size_t open = ByteOfChar(text, r.start + r.length - 1);
    if (ClosingBracket(text, open) != std::string_view::npos)
        return "the '(' at " + std::to_string(r.start + r.length - 1) + " is closed";
    const std::string mended = text + ")";
    const Outcome after = Evaluate(lab.other, mended);
    if (FailsAs(after, Failure::UnclosedBracket) && after.report->start == r.start &&
        after.report->length == r.length)
        return "closed by a ')' at the end, " + Quoted(mended) + " still " +
               Described(mended, after);
    return std::nullopt;
}

// A limit is named only where the text reaches it: more than 256 terms on one level (a piece
// counted here can hold a few tokens, so the bound is loose), brackets deeper than 1,000, a
// text of 2^31 bytes.
Violation LimitKindIsPlausible(Lab&, const std::string& text, const Outcome& o) {
    if (!o.report) return std::nullopt;
    switch (o.report->kind) {
        case Failure::TooManyTokens:
            if (MostPiecesOnALevel(text) < 200)
                return "no level holds more than " + std::to_string(MostPiecesOnALevel(text)) +
                       " pieces";
            break;
        case Failure::NestedTooDeep:
            if (DeepestBracket(text) <= 1000)
                return "brackets nest only " + std::to_string(DeepestBracket(text)) + " deep";
            break;
        case Failure::TextTooLong:
            if (text.size() < (std::size_t{1} << 31))
                return "the text has only " + std::to_string(text.size()) + " bytes";
            break;
        default:
            break;
    }
    return std::nullopt;
}

// A number too large for a double is TooLarge; no well-formed number is NotANumber.
Violation TooLargeNumberIsTooLarge(Lab&, const std::string& text, const Outcome& o) {
    if (!o.report || !InsideText(text, *o.report) || o.report->kind != Failure::NotANumber)
        return std::nullopt;
    const std::string_view range = CharSlice(text, o.report->start, o.report->length);
    if (!IsNumberLiteral(range)) return std::nullopt;
    return "the number " + Quoted(range) + (LiteralTooLarge(range) ? " is too large" : " fits") +
           " and is called NotANumber";
}

// Whether the range is one operand with nothing around it: one function call or one bracket.
bool IsOneCallOrBracket(std::string_view range) {
    if (AsCall(range)) return true;
    return !range.empty() && range.front() == '(' && ClosingBracket(range, 0) == range.size();
}

// A sign in front of the range's first operand belongs to it. Flagged: a sign right before
// the range when the range begins with an operand the sign is in front of (a number, a bracket,
// a function call), for the kinds about values, unless the range is that one call or bracket,
// the part that fails inside it; and for every kind, a sign that taken in makes the range fail
// alone with the report's kind when it does not without it. A token that is no number or an
// operator without an operand is named without a sign before it.
Violation SignBelongsToTheRange(Lab& lab, const std::string& text, const Outcome& o) {
    if (!o.report || !InsideText(text, *o.report) || o.report->start == 0 || o.report->length == 0)
        return std::nullopt;
    const std::size_t at = ByteOfChar(text, o.report->start);
    const char before = text[at - 1];
    if ((before != '-' && before != '+') || !IsUnarySign(text, at - 1)) return std::nullopt;
    const std::string_view range = CharSlice(text, o.report->start, o.report->length);
    const Failure kind = o.report->kind;
    const bool aboutValues = kind == Failure::AdjacentOperands || kind == Failure::DivisionByZero ||
                             kind == Failure::TooLarge || kind == Failure::OutsideInt32 ||
                             kind == Failure::OutsideDomain;
    std::size_t first = 0;
    while (first < range.size() &&
           (range[first] == '-' || range[first] == '+' || IsSeparatorAt(range, first)))
        ++first;
    const std::string_view rest = range.substr(first);
    const auto beginsWithFunction = [&] {
        return std::any_of(kFunctions.begin(), kFunctions.end(), [&](std::string_view name) {
            return rest.size() >= name.size() && SameLetters(rest.substr(0, name.size()), name);
        });
    };
    const bool beginsWithOperand =
        !rest.empty() && ((rest[0] >= '0' && rest[0] <= '9') || rest[0] == '.' || rest[0] == '(' ||
                          beginsWithFunction());
    if (aboutValues && beginsWithOperand && !IsOneCallOrBracket(rest))
        return std::string("the sign '") + before + "' before the operand the range " +
               Quoted(range) + " begins with is left out";
    if (IsLimitKind(kind) || IsBracketKind(kind)) return std::nullopt;
    const std::string widened = std::string(1, before) + std::string(range);
    const Outcome alone = Evaluate(lab.other, range);
    const Outcome withSign = Evaluate(lab.other, widened);
    if (FailsAs(withSign, kind) && !FailsAs(alone, kind))
        return "with its sign " + Quoted(widened) + " " + Described(widened, withSign) +
               ", without it " + Quoted(range) + " " + Described(range, alone);
    return std::nullopt;
}

// The range ends before a line break that separates (CR LF), and before any line break unless
// the range is a token that is no number, whose lone CR or LF is part of it.
Violation RangeEndsBeforeLineBreak(Lab&, const std::string& text, const Outcome& o) {
    if (!o.report || !InsideText(text, *o.report) || o.report->length == 0) return std::nullopt;
    const std::size_t end =
        ByteOfChar(text, o.report->start) +
        CharSlice(text, o.report->start, o.report->length).size();  // one past the range
    const char last = text[end - 1];
    if (last != '\r' && last != '\n') return std::nullopt;
    if (IsSeparatorAt(text, end - 1)) return "the range ends in the line break of a CR LF pair";
    if (o.report->kind != Failure::NotANumber)
        return std::string("the range ends in a lone ") + (last == '\r' ? "CR" : "LF");
    return std::nullopt;
}

bool SameReport(const FailureReport& a, const FailureReport& b) {
    return a.kind == b.kind && a.start == b.start && a.length == b.length &&
           a.function == b.function;
}

// The same text gives the same report again, on the same plug-in and on another one whose
// history is different.
Violation SameTextSameReport(Lab& lab, const std::string& text, const Outcome& o) {
    if (!o.report) return std::nullopt;
    const Outcome again = Evaluate(lab.main, text);
    if (!again.report || !SameReport(*again.report, *o.report))
        return "first " + Described(text, o) + ", then " + Described(text, again);
    const Outcome elsewhere = Evaluate(lab.other, text);
    if (!elsewhere.report || !SameReport(*elsewhere.report, *o.report))
        return "here " + Described(text, o) + ", on another plug-in " + Described(text, elsewhere);
    return std::nullopt;
}

// function is named for OutsideDomain and a function's result too large, and only for them;
// it is the function the range calls.
Violation FunctionNamedOnlyForAFunction(Lab& lab, const std::string& text, const Outcome& o) {
    if (!o.report) return std::nullopt;
    const FailureReport& r = *o.report;
    const bool mayName = r.kind == Failure::OutsideDomain || r.kind == Failure::TooLarge;
    if (!mayName && !r.function.empty())
        return std::string("function \"") + std::string(r.function) + "\" for " + NameOf(r.kind);
    if (r.kind == Failure::OutsideDomain && r.function != "SQR" && r.function != "LOG")
        return "OutsideDomain names function \"" + std::string(r.function) + "\"";
    if (!mayName || !InsideText(text, r)) return std::nullopt;
    const std::string_view range = CharSlice(text, r.start, r.length);
    const std::optional<Call> call = AsCall(range);
    if (!r.function.empty()) {
        if (!call || call->function != r.function)
            return "function \"" + std::string(r.function) + "\" but the range " + Quoted(range) +
                   " is no call of it";
        return std::nullopt;
    }
    // TooLarge with no function: the range is no call whose argument alone is fine.
    if (call && !Evaluate(lab.other, call->argument).isError)
        return "the range " + Quoted(range) + " is a call of " + std::string(call->function) +
               " whose result is too large, and no function is named";
    return std::nullopt;
}

struct Property {
    const char* name;
    Check check;
};

constexpr std::array kProperties = {
    Property{"ReportExactlyWhenError", ReportExactlyWhenError},
    Property{"RangeInsideText", RangeInsideText},
    Property{"RangeAloneFailsTheSameWay", RangeAloneFailsTheSameWay},
    Property{"BracketFixMendsIt", BracketFixMendsIt},
    Property{"LimitKindIsPlausible", LimitKindIsPlausible},
    Property{"TooLargeNumberIsTooLarge", TooLargeNumberIsTooLarge},
    Property{"SignBelongsToTheRange", SignBelongsToTheRange},
    Property{"RangeEndsBeforeLineBreak", RangeEndsBeforeLineBreak},
    Property{"SameTextSameReport", SameTextSameReport},
    Property{"FunctionNamedOnlyForAFunction", FunctionNamedOnlyForAFunction},
};

// ---------------------------------------------------------------------------------------------
// The generator: expressions of the language with the failures a user meets put in, and
// mutations of them.

class TextMaker {
public:
    explicit TextMaker(std::uint64_t seed) : random_(seed) {}

    std::string Next() {
        std::string text;
        const int roll = Pick(1000);
        if (roll < 12) {
            text = LongSum();
        } else if (roll < 18) {
            text = DeepBrackets();
        } else if (roll < 500) {
            text = Template();
        } else {
            text = Expression(0);
        }
        const int mutations = Chance(45) ? 1 + Pick(3) : 0;
        for (int k = 0; k < mutations; ++k) text = Mutated(std::move(text));
        if (Chance(8)) text += "\r\n";
        return text;
    }

private:
    int Pick(int n) { return static_cast<int>(random_() % static_cast<std::uint64_t>(n)); }
    bool Chance(int percent) { return Pick(100) < percent; }
    template <std::size_t N>
    std::string_view OneOf(const std::array<std::string_view, N>& items) {
        return items[static_cast<std::size_t>(Pick(static_cast<int>(N)))];
    }

    std::string Cased(std::string_view word) {
        std::string out(word);
        const int style = Pick(3);
        for (char& ch : out) {
            if (style == 1 || (style == 2 && Chance(50)))
                ch = static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        }
        return out;
    }

    std::string Separator() {
        static constexpr std::array<std::string_view, 8> kSeparators = {
            " ", " ", "  ", "\t", "\r\n", " \r\n ", "\t \t", "\r\n\r\n"};
        return Chance(65) ? std::string() : std::string(OneOf(kSeparators));
    }

    std::string Number() {
        static constexpr std::array<std::string_view, 14> kPlain = {
            "0", "1", "2", "3", "7", "10", "0.5", ".5", "5.", "3.25", "1e5", "1E3", "4", "0.0"};
        static constexpr std::array<std::string_view, 22> kEdges = {
            "1e308",
            "1.7976931348623157e308",
            "1.7976931348623159e308",
            "2e308",
            "1e400",
            "9E999",
            "1e10000000000000000000",
            "100000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
            "000000000000000000000000000000000000000000000000000000000000000000000",
            ".5e309",
            "2147483648",
            "2147483647",
            "2147483647.5",
            "1e10",
            "709",
            "710",
            "1000",
            "800",
            "4.9e-324",
            "1e200",
            "1e-320",
            "0.000",
            "1e308"};
        return std::string(Chance(75) ? OneOf(kPlain) : OneOf(kEdges));
    }

    std::string Sign() {
        static constexpr std::array<std::string_view, 6> kSigns = {"-",  "+",  "--",
                                                                   "-+", "- ", "+-"};
        return Chance(25) ? std::string(OneOf(kSigns)) : std::string();
    }

    std::string Operator() {
        static constexpr std::array<std::string_view, 5> kOperators = {"+", "-", "*", "/", "^"};
        if (Chance(70)) return Separator() + std::string(OneOf(kOperators)) + Separator();
        const std::string word = Cased(OneOf(kWordOperators));
        return (Chance(85) ? " " : "") + word + (Chance(85) ? " " : "");
    }

    std::string Operand(int depth) {
        const int roll = Pick(100);
        if (depth < 3 && roll < 12) return Sign() + "(" + Expression(depth + 1) + ")";
        if (depth < 3 && roll < 26) {
            static constexpr std::array<std::string_view, 10> kDomainEdges = {
                "-1", "0", "-4", "1000", "710", "-800", "1e308*10", "0-1", "-0", "1e400"};
            const std::string argument =
                Chance(50) ? std::string(OneOf(kDomainEdges)) : Expression(depth + 1);
            return Sign() + Cased(OneOf(kFunctions)) + (Chance(10) ? " " : "") + "(" + argument +
                   ")";
        }
        return Sign() + Number();
    }

    std::string Expression(int depth) {
        std::string text = Separator() + Operand(depth);
        const int more = Pick(depth == 0 ? 4 : 3);
        for (int k = 0; k < more; ++k) text += Operator() + Operand(depth);
        return text + Separator();
    }

    std::string Word() { return Cased(OneOf(kWordOperators)); }

    // Texts built around one failure, in a random context.
    std::string Template() {
        const std::string e = Operand(2);
        std::string core;
        switch (Pick(24)) {
            case 0:
                core = Sign() + (Chance(50) ? "2e308" : "1e400");
                break;
            case 1:
                core = "-1e308-1e308";
                break;
            case 2:
                core = Sign() + "1e308" + (Chance(50) ? "-" : "+") + Sign() + "1e308";
                break;
            case 3:
                core = e + " " + Word() + " " + Word() + " " + e;
                break;
            case 4:
                core = e + " " + Word() + Separator() + Word() + Separator() + e;
                break;
            case 5:
                core = e + " " + Cased("MOD") + " " + Sign() + "0";
                break;
            case 6:
                core = Sign() + "0^-" + (Chance(50) ? "1" : "2");
                break;
            case 7:
                core = Sign() + Cased("exp") + "(-800)^-1";
                break;
            case 8:
                core = e + "/" + (Chance(50) ? "0" : "(3-3)");
                break;
            case 9:
                core = Sign() + Cased(Chance(50) ? "sqr" : "log") + "(" + Sign() + "1)";
                break;
            case 10:
                core = Sign() + Cased("log") + "(0)";
                break;
            case 11:
                core = Sign() + "1e308*10";
                break;
            case 12:
                core = Sign() + Cased("exp") + "(1000)";
                break;
            case 13:
                core = Sign() + "10^400";
                break;
            case 14:
                core = Chance(50) ? "(" + e : e + ")";
                break;
            case 15:
                core = e + Separator() + Number();
                break;
            case 16:
                core = Number() + Separator() + "(" + e + ")";
                break;
            case 17:
                core = Cased(OneOf(kFunctions)) + Separator() + Number();
                break;
            case 18:
                core = e + "*" + Cased(OneOf(kFunctions));
                break;
            case 19:
                core = e + Separator() + "\xC3\xA9" + Separator();
                break;
            case 20: {
                static constexpr std::array<std::string_view, 8> kBytes = {
                    "\xFF",
                    "\xFE",
                    "\x80",
                    "\xE2\x82",
                    "\xC0\x80",
                    "\xED\xA0\x80",
                    "\xF0\x9F\x98\x80",
                    std::string_view("\0", 1)};
                core = e + "+" + std::string(OneOf(kBytes));
                break;
            }
            case 21:
                core = e + (Chance(50) ? "\r" : "\n") + (Chance(50) ? e : "");
                break;
            case 22:
                core = Sign() + "2147483649 " + Word() + " " + Sign() + "1";
                break;
            default:
                core = e + "\t" + Operator() + "\t" + e + "\r\n";
                break;
        }
        // The failure alone, or inside a larger expression.
        if (Chance(40)) return core;
        const std::string left = Expression(2), right = Expression(2);
        switch (Pick(4)) {
            case 0:
                return left + Operator() + core;
            case 1:
                return core + Operator() + right;
            case 2:
                return left + Operator() + "(" + core + ")" + Operator() + right;
            default:
                return left + Operator() + core + Operator() + right;
        }
    }

    // Around 256 terms on one level, the limit of a level, some split by a bracket.
    std::string LongSum() {
        const int terms = 250 + Pick(12);
        std::string text = Sign();
        for (int k = 0; k < terms; ++k) text += (k > 0 ? (Chance(90) ? "+" : "*") : "") + Number();
        if (Chance(30)) text = "(" + text + ")+1";
        return text;
    }

    // Around 1,000 nested brackets, the limit of nesting, closed or not.
    std::string DeepBrackets() {
        const int depth = 995 + Pick(10);
        const int closed = depth - 1 + Pick(3);
        std::string text(static_cast<std::size_t>(depth), '(');
        text += Chance(50) ? "1" : "1/0";
        text += std::string(static_cast<std::size_t>(closed), ')');
        return text;
    }

    std::string Mutated(std::string text) {
        static constexpr std::array<std::string_view, 22> kInserts = {
            "(", ")", ")",   "(", "\r", "\n", "\r\n",  "\t",     "\xC3\xA9", "\xFF", "\xE2\x82",
            "x", "e", "sqr", "-", "+",  "*",  " MOD ", "AND OR", "2",        ".",    "1e400"};
        const std::size_t at =
            text.empty() ? 0 : static_cast<std::size_t>(Pick(static_cast<int>(text.size()) + 1));
        switch (Pick(4)) {
            case 0:
            case 1:
                text.insert(at, OneOf(kInserts));
                break;
            case 2:
                if (at < text.size()) text.erase(at, 1);
                break;
            default:
                if (at < text.size()) text.insert(at, 1, text[at]);
                break;
        }
        return text;
    }

    std::mt19937_64 random_;
};

// ---------------------------------------------------------------------------------------------
// Shrinking: pieces and then characters are dropped while the text still breaks the property.

std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> pieces;
    const auto kindOf = [&](std::size_t at) {
        const char ch = text[at];
        if (IsSeparatorAt(text, at)) return 0;
        if (IsOperatorChar(ch) || ch == '(' || ch == ')' || ch == '\r' || ch == '\n') return 1;
        return 2;
    };
    for (std::size_t at = 0; at < text.size();) {
        const int kind = kindOf(at);
        std::size_t end = at + 1;
        if (kind != 1)
            while (end < text.size() && kindOf(end) == kind) ++end;
        pieces.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return pieces;
}

template <typename Breaks>
std::string Shrunk(std::string text, const Breaks& breaks) {
    int budget = 4000;  // evaluations; bounds the time a long text takes to shrink
    const auto tryUnits = [&](std::vector<std::string> units) {
        bool shrank = false;
        for (std::size_t size = std::max<std::size_t>(units.size() / 2, 1); size >= 1; size /= 2) {
            for (std::size_t at = 0; at + size <= units.size() && budget > 0;) {
                std::string candidate;
                for (std::size_t k = 0; k < units.size(); ++k)
                    if (k < at || k >= at + size) candidate += units[k];
                --budget;
                if (breaks(candidate)) {
                    units.erase(units.begin() + static_cast<std::ptrdiff_t>(at),
                                units.begin() + static_cast<std::ptrdiff_t>(at + size));
                    text = candidate;
                    shrank = true;
                } else {
                    ++at;
                }
            }
            if (size == 1) break;
        }
        return shrank;
    };
    for (bool shrank = true; shrank && budget > 0;) {
        shrank = tryUnits(Pieces(text));
        std::vector<std::string> chars;
        const std::vector<std::size_t> starts = CharStarts(text);
        for (std::size_t k = 0; k + 1 < starts.size(); ++k)
            chars.push_back(text.substr(starts[k], starts[k + 1] - starts[k]));
        shrank = tryUnits(chars) || shrank;
    }
    return text;
}

// ---------------------------------------------------------------------------------------------
// The run: its texts, made once per program and shared by the properties.

struct Sample {
    std::string text;
    Outcome outcome;
};

struct RandomRun {
    std::uint64_t seed = 0;
    std::vector<Sample> samples;
    std::map<Failure, int> kinds;
    int failing = 0;
};

constexpr int kDefaultTexts = 20000;

int TextsOfThisRun() {
    if (const char* count = std::getenv("TALLYLINE_REPORT_TEXTS"))
        return std::max(1, std::atoi(count));
    return kDefaultTexts;
}

const RandomRun& TheRun() {
    static const RandomRun run = [] {
        RandomRun made;
        made.seed = testing_doubles::SeedOfThisRun("TALLYLINE_REPORT_SEED");
        TextMaker maker(made.seed);
        MathPlugin plugin;
        const int texts = TextsOfThisRun();
        made.samples.reserve(static_cast<std::size_t>(texts));
        for (int n = 0; n < texts; ++n) {
            Sample sample{maker.Next(), {}};
            sample.outcome = Evaluate(plugin, sample.text, true);
            if (sample.outcome.isError && sample.outcome.report) {
                ++made.failing;
                ++made.kinds[sample.outcome.report->kind];
            }
            made.samples.push_back(std::move(sample));
        }
        std::cout << "[ ReportProperty ] seed " << made.seed
                  << " (TALLYLINE_REPORT_SEED=" << made.seed << " replays it), " << texts
                  << " texts, " << made.failing << " failing:";
        for (const auto& [kind, count] : made.kinds)
            std::cout << " " << NameOf(kind) << " " << count;
        std::cout << std::endl;
        return made;
    }();
    return run;
}

// A shrunk text with its digits and signs made alike, so that "-5()" and "+3()" show once.
std::string Shape(std::string text) {
    for (char& ch : text) {
        if (ch >= '0' && ch <= '9') ch = '0';
        if (ch == '+') ch = '-';
    }
    return text;
}

// Checks one property on every text of the run; a breach is shrunk and printed with the seed.
void CheckOnEveryText(const Property& property) {
    const RandomRun& run = TheRun();
    Lab lab;
    constexpr int kShrunkShown = 6;
    int broken = 0;
    std::set<std::string> shown;
    std::ostringstream report;
    for (const Sample& sample : run.samples) {
        const Violation violation = property.check(lab, sample.text, sample.outcome);
        if (!violation) continue;
        ++broken;
        if (static_cast<int>(shown.size()) >= kShrunkShown || broken > 4 * kShrunkShown) continue;
        const std::string small = Shrunk(sample.text, [&](const std::string& candidate) {
            return property.check(lab, candidate, Evaluate(lab.main, candidate, true)).has_value();
        });
        if (!shown.insert(Shape(small)).second) continue;
        const Outcome outcome = Evaluate(lab.main, small, true);
        const Violation why = property.check(lab, small, outcome);
        report << "\n  " << Quoted(small) << ": " << Described(small, outcome) << "; "
               << why.value_or("(no longer breaks it)") << "\n      shrunk from "
               << Quoted(sample.text) << ": " << *violation;
    }
    if (broken > 0) {
        ADD_FAILURE() << property.name << " broken by " << broken << " of " << run.failing
                      << " failing texts (seed " << run.seed
                      << ", TALLYLINE_REPORT_SEED=" << run.seed
                      << " replays it); shrunk:" << report.str();
    }
}

// Each test below checks the property of its own name.
void CheckThisTestsProperty() {
    const std::string_view name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    const auto property = std::find_if(kProperties.begin(), kProperties.end(),
                                       [&](const Property& p) { return name == p.name; });
    ASSERT_NE(property, kProperties.end()) << "no property " << name;
    CheckOnEveryText(*property);
}

TEST(ReportProperty, ReportExactlyWhenError) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, RangeInsideText) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, RangeAloneFailsTheSameWay) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, BracketFixMendsIt) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, LimitKindIsPlausible) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, TooLargeNumberIsTooLarge) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, SignBelongsToTheRange) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, RangeEndsBeforeLineBreak) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, SameTextSameReport) {
    CheckThisTestsProperty();
}
TEST(ReportProperty, FunctionNamedOnlyForAFunction) {
    CheckThisTestsProperty();
}

// The generator reaches every kind a text under 2^31 bytes can give, so that no property is
// checked on nothing; a run with fewer texts than the default may miss some.
TEST(ReportProperty, GeneratorReachesEveryKind) {
    const RandomRun& run = TheRun();
    if (static_cast<int>(run.samples.size()) < kDefaultTexts) GTEST_SKIP() << "a short run";
    for (const Failure kind : kEveryKind) {
        if (kind == Failure::TextTooLong) continue;
        EXPECT_GT(run.kinds.count(kind), 0u)
            << NameOf(kind) << " never reported, seed " << run.seed;
    }
    EXPECT_GT(run.failing, static_cast<int>(run.samples.size()) / 3) << "seed " << run.seed;
    EXPECT_LT(run.failing, static_cast<int>(run.samples.size()) * 9 / 10) << "seed " << run.seed;
}

// ---------------------------------------------------------------------------------------------
// Texts whose report follows from the header and the properties above: the exact range where
// it does, and every property in any case.

struct Known {
    std::string text;
    std::optional<Failure> kind;  // none: the text gives `value`
    std::int32_t start = 0;
    std::int32_t length = 0;
    std::string_view function = {};
    double value = 0.0;
};

TEST(ReportPropertyKnown, CasesTheHeaderPromises) {
    const std::vector<Known> table = {
        // numbers too large for a double, with their signs
        {"2e308", Failure::TooLarge, 0, 5},
        {"1e400", Failure::TooLarge, 0, 5},
        {"1+-2e308", Failure::TooLarge, 2, 6},
        {"2*-1e400", Failure::TooLarge, 2, 6},
        {"-1e308-1e308", Failure::TooLarge, 0, 12},
        {"1e308*10", Failure::TooLarge, 0, 8},
        {"exp(1000)", Failure::TooLarge, 0, 9, "EXP"},
        // divisions by zero: a power of zero below 0 is one
        {"0^-1", Failure::DivisionByZero, 0, 4},
        {"exp(-800)^-1", Failure::DivisionByZero, 0, 12},
        {"7 MOD 0", Failure::DivisionByZero, 0, 7},
        {"-1/0", Failure::DivisionByZero, 0, 4},
        {"1\t/\t0", Failure::DivisionByZero, 0, 5},
        // between two word operators the gap is the divisor, so only the whole text shows it:
        // "7 MOD EQV" and "MOD EQV 4" each lack an operand
        {"7 MOD EQV 4", Failure::DivisionByZero, 0, 11},
        {"-2147483649 OR 0", Failure::OutsideInt32, 0, 16},
        {"sqr(-1)", Failure::OutsideDomain, 0, 7, "SQR"},
        {"log(0)", Failure::OutsideDomain, 0, 6, "LOG"},
        // CR LF separates and stays out of every range
        {"1+2\r\n", std::nullopt, 0, 0, {}, 3.0},
        {"1+\r\n", Failure::MissingOperand, 1, 1},
        {"(1+2\r\n", Failure::UnclosedBracket, 0, 1},
        {"2 3\r\n", Failure::AdjacentOperands, 0, 3},
        {"1e308+1e308\r\n", Failure::TooLarge, 0, 11},
        // brackets: the innermost unclosed, the first stray
        {"(1+(2", Failure::UnclosedBracket, 3, 1},
        {"1)+)", Failure::UnopenedBracket, 1, 1},
        {"sqr 16", Failure::FunctionWithoutBracket, 0, 3},
        // characters, not bytes: two invalid bytes are two characters
        {"\xE2\x82+1", Failure::NotANumber, 0, 2},
        {"\xC3\xA9\xC3\xA9/0", Failure::NotANumber, 0, 2},
    };
    Lab lab;
    for (const Known& row : table) {
        SCOPED_TRACE(Quoted(row.text));
        const Outcome outcome = Evaluate(lab.main, row.text, true);
        for (const Property& property : kProperties) {
            const Violation violation = property.check(lab, row.text, outcome);
            EXPECT_FALSE(violation.has_value()) << property.name << ": " << *violation;
        }
        if (!row.kind) {
            EXPECT_FALSE(outcome.isError) << Described(row.text, outcome);
            EXPECT_EQ(outcome.number, row.value);
            continue;
        }
        ASSERT_TRUE(outcome.isError && outcome.report) << Described(row.text, outcome);
        EXPECT_STREQ(NameOf(outcome.report->kind), NameOf(*row.kind));
        EXPECT_EQ(outcome.report->start, row.start) << Described(row.text, outcome);
        EXPECT_EQ(outcome.report->length, row.length) << Described(row.text, outcome);
        EXPECT_EQ(outcome.report->function, row.function);
    }
}

}  // namespace
}  // namespace tallyline
