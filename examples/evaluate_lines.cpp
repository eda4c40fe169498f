// Evaluates each line of standard input as a Tallyline expression and prints its value, or
// "Error!", one line each: the calculator without its window. With --why, a failed line also
// tells what failed and where, after "Error!" on the same line.
//
//   $ printf '2*12-(-19*4*sqr(32-12))\n1/0\n' | evaluate_lines
//   363.8823325799681
//   Error!
//   $ printf '2*(3+\n' | evaluate_lines --why
//   Error! a bracket opened and not closed, character 3: (
#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/Value.h>

#include <cstring>
#include <iostream>
#include <optional>
#include <string>

namespace {

const char* Describe(tallyline::Failure kind) {
    using tallyline::Failure;
    switch (kind) {
        case Failure::UnclosedBracket:
            return "a bracket opened and not closed";
        case Failure::UnopenedBracket:
            return "a bracket closed that was not opened";
        case Failure::MissingOperand:
            return "an operand missing";
        case Failure::AdjacentOperands:
            return "two operands side by side";
        case Failure::NotANumber:
            return "no number and no symbol";
        case Failure::FunctionWithoutBracket:
            return "a function name without its bracket";
        case Failure::TooManyTokens:
            return "too many terms in one bracket";
        case Failure::NestedTooDeep:
            return "brackets nested too deep";
        case Failure::TextTooLong:
            return "the text is too long";
        case Failure::DivisionByZero:
            return "division by zero";
        case Failure::OutsideDomain:
            return "outside the function's domain";
        case Failure::TooLarge:
            return "a value too large";
        case Failure::OutsideInt32:
            return "an operand outside the 32-bit integers";
    }
    return "failed";
}

// The characters [start, start + length) of a line of well-formed UTF-8.
std::string Characters(const std::string& line, int start, int length) {
    std::size_t at = 0;
    const auto next = [&] {
        do ++at;
        while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80);
    };
    for (int k = 0; k < start && at < line.size(); ++k) next();
    const std::size_t from = at;
    for (int k = 0; k < length && at < line.size(); ++k) next();
    return line.substr(from, at - from);
}

}  // namespace

int main(int argc, char** argv) {
    bool why = false;
    for (int k = 1; k < argc; ++k) {
        if (std::strcmp(argv[k], "--why") == 0) {
            why = true;
        } else if (std::strcmp(argv[k], "--help") == 0) {
            std::cout << "usage: evaluate_lines [--why]\n"
                         "Evaluates each line of standard input and prints its value or "
                         "Error!.\n"
                         "  --why   after Error!, what failed and where (characters from 1)\n"
                         "  --help  this text\n";
            return 0;
        } else {
            std::cerr << "evaluate_lines: unknown option " << argv[k] << " (see --help)\n";
            return 2;
        }
    }
    tallyline::MathPlugin plugin;  // one plug-in answers every line afresh
    std::string line;
    while (std::getline(std::cin, line)) {
        bool isError = false;
        std::optional<tallyline::FailureReport> report;
        const tallyline::Value value = plugin.MathExpression(line, isError, report);
        if (!isError) {
            // ToText writes the shortest digits that read back to the same Double.
            std::cout << tallyline::ToText(value) << '\n';
            continue;
        }
        std::cout << "Error!";
        if (why) {
            std::cout << ' ';
            if (!report->function.empty()) std::cout << report->function << ": ";
            std::cout << Describe(report->kind);
            if (report->length > 0) {
                std::cout << ", character" << (report->length > 1 ? "s " : " ")
                          << report->start + 1;
                if (report->length > 1) std::cout << '-' << report->start + report->length;
                std::cout << ": " << Characters(line, report->start, report->length);
            }
        }
        std::cout << '\n';
    }
}
