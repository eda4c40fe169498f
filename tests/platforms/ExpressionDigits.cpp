// The calculator's digits on one platform against another's, on the same generated expressions.
//
//   expression_digits generate SEED COUNT   prints COUNT expressions drawn from SEED, one a line
//   expression_digits evaluate              prints, for each line of standard input, its value
//                                           as shown and as bits, or Error!
//   expression_digits compare SEED COUNT [--platform-math NAME] -- COMMAND...
//       generates COUNT expressions from SEED, evaluates them and a list of known cases here and
//       through COMMAND (which must evaluate as `evaluate` does: the same program built for another
//       platform, under its emulator), and prints every expression whose results differ, shrunk to
//       a smallest expression that still differs, with the seed. Exit status 1 when any differs,
//       except that with --platform-math an expression that calls the platform's math library (^ or
//       a function other than SQR, ABS and SGN) may differ in its last digits, at most a few
//       units in the last place once shrunk: those are printed as NAME's own and counted,
//       not failed.
//
// The generator uses its own random numbers and arithmetic only on integers, so that every
// platform draws the same expressions from the same seed.
#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/Value.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "values/TestDoubles.h"

namespace {

using tallyline::MathPlugin;
using tallyline::Value;

// splitmix64: the same sequence on every platform and standard library.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // 0 to n - 1; the bias of a modulo is irrelevant here.
    int Below(std::ptrdiff_t n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    bool Chance(int percent) { return Below(100) < percent; }

private:
    std::uint64_t state_;
};

std::string Digits(Random& random, int count, bool leadingNonZero) {
    std::string digits;
    for (int k = 0; k < count; ++k) {
        const int low = (k == 0 && leadingNonZero) ? 1 : 0;
        digits += static_cast<char>('0' + low + random.Below(10 - low));
    }
    return digits;
}

// Numbers of the shapes whose reading, arithmetic and display differ where a platform rounds
// otherwise: small integers, long decimals, powers of ten near the precision's edge (1E16),
// near the largest and smallest doubles, and many zeros after the point.
std::string Number(Random& random) {
    switch (random.Below(12)) {
        case 0:
        case 1:
        case 9:
        case 10:
            return std::to_string(random.Below(100));
        case 2:
            return Digits(random, 1 + random.Below(10), true);
        case 3: {  // a decimal with up to 17 digits and the point anywhere in them
            const std::string digits = Digits(random, 1 + random.Below(17), false);
            const int point = random.Below(static_cast<int>(digits.size()) + 1);
            return digits.substr(0, static_cast<std::size_t>(point)) + "." +
                   digits.substr(static_cast<std::size_t>(point)) + (point == 0 ? "1" : "");
        }
        case 4:  // more digits than a double holds
            return Digits(random, 1 + random.Below(3), true) + "." +
                   Digits(random, 15 + random.Below(30), false);
        case 5: {  // d.ddd E n, up to the largest double's exponent and beyond it
            static constexpr int kExponents[] = {1, 2, 15, 16, 17, 22, 23, 100, 300, 307, 308, 309};
            const std::string e = random.Chance(50) ? "E" : "e";
            return Digits(random, 1, true) + "." + Digits(random, 1 + random.Below(16), false) + e +
                   std::to_string(kExponents[random.Below(std::ssize(kExponents))]);
        }
        case 6:  // 1E16 and its neighbours: one more and the last digit is lost
            return random.Chance(50) ? "1E16" : "9007199254740993";
        case 7:  // zeros after the point, then digits
            return "0." + std::string(static_cast<std::size_t>(1 + random.Below(20)), '0') +
                   Digits(random, 1 + random.Below(17), true);
        case 8:
            return random.Chance(50) ? "1.7976931348623157E308" : "8.98846567431158E307";
        default:  // down to the subnormals: no sign may follow the E, so a quotient
            return Digits(random, 1, true) + "/1E300/1E" + std::to_string(random.Below(25));
    }
}

std::string Spelled(Random& random, std::string_view name) {
    std::string text(name);
    const int style = random.Below(3);
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (style == 1 || (style == 2 && random.Chance(50))) c = static_cast<char>(std::tolower(u));
    }
    return text;
}

std::string Gap(Random& random) {
    const int choice = random.Below(10);
    return choice < 6 ? "" : (choice < 9 ? " " : "\t");
}

std::string Expression(Random& random, int depth);

std::string Term(Random& random, int depth) {
    std::string term;
    for (int signs = random.Below(6) == 0 ? 1 + random.Below(2) : 0; signs > 0; --signs)
        term += random.Chance(70) ? "-" : "+";
    const int kind = depth >= 3 ? 0 : random.Below(10);
    if (kind < 6) return term + Number(random);
    if (kind < 8) return term + "(" + Expression(random, depth + 1) + ")";
    static constexpr std::string_view kFunctions[] = {"SQR", "TAN", "ATN", "SIN", "COS",
                                                      "EXP", "LOG", "ABS", "SGN"};
    return term + Spelled(random, kFunctions[random.Below(std::ssize(kFunctions))]) + "(" +
           Expression(random, depth + 1) + ")";
}

std::string Expression(Random& random, int depth) {
    // The arithmetic operators three times as often as the word operators, whose operands
    // must be 32-bit integers.
    static constexpr std::string_view kOperators[] = {
        "+", "-", "*", "/", "^", "+", "-", "*", "/", "^",   "+",  "-",   "*",   "/",   "^",
        "+", "-", "*", "/", "+", "-", "*", "/", "^", "AND", "OR", "MOD", "XOR", "EQV", "IMP"};
    std::string text = Gap(random) + Term(random, depth);
    for (int terms = random.Below(4); terms > 0; --terms) {
        std::string_view op = kOperators[random.Below(std::ssize(kOperators))];
        const bool word = op.size() > 1;
        text += word ? " " : Gap(random);
        text += word ? Spelled(random, op) : std::string(op);
        text += word ? " " : Gap(random);
        text += Term(random, depth);
    }
    return text + Gap(random);
}

// Expressions compared before the random ones in every run: each came out with other digits
// on some platform, from a wider or fused intermediate, the platform's reading of a long
// number, or its math library.
std::vector<std::string> KnownCases() {
    // The largest double's digits, and then half a unit more: it still reads as that double.
    const std::string largest =
        "179769313486231570814527423731704356798070567525844996598917476803157260780028538760589"
        "558632766878171540458953514382464234321326889464182768467546703537516986049910576551282"
        "076245490090389328944075868508455133942304583236903222948165808559332123348274797826204"
        "144723168738177180919299881250404026184124858368";
    return {"1.25+1-2/3",
            "0.0000000000157728",
            "1+1E16-1E16",
            "1E308*1.7976931348623157",
            "1E308*10/10",
            "0.1+0.2",
            "2*12-(-19*4*sqr(32-12))",
            "1.25^-2^3-1/1.25^8",
            "1.0000001^1000000",
            "773^92",
            "exp(709.78)",
            "log(1E308)",
            "-cos(1E308)",
            "-sin(51.83^16/8)",
            "tan(1.7976931348623157E308)",
            "0." + std::string(323, '0') + "49406564584124654",
            largest,
            largest + ".4999",
            largest + "1"};
}

std::vector<std::string> Generate(std::uint64_t seed, long count) {
    Random random(seed);
    std::vector<std::string> expressions;
    for (long k = 0; k < count; ++k) expressions.push_back(Expression(random, 0));
    return expressions;
}

// The value as the window shows it and as bits (so that 0 and -0 differ too), or Error!.
std::string Outcome(MathPlugin& plugin, std::string_view expression) {
    bool isError = true;
    const Value value = plugin.MathExpression(expression, isError);
    if (isError) return "Error!";
    char bits[20];
    std::snprintf(bits, sizeof bits, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value.number())));
    return tallyline::ToText(value) + " " + bits;
}

std::string WithoutCarriageReturn(std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Shell quoting for one argument of the command.
std::string Quoted(std::string_view argument) {
    std::string quoted = "'";
    for (const char c : argument) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Evaluates the expressions here and through the other platform's command.
class Comparison {
public:
    explicit Comparison(std::vector<std::string> command) : command_(std::move(command)) {}

    std::vector<std::string> Here(const std::vector<std::string>& expressions) {
        std::vector<std::string> outcomes;
        for (const std::string& e : expressions) outcomes.push_back(Outcome(plugin_, e));
        return outcomes;
    }

    std::optional<std::vector<std::string>> There(const std::vector<std::string>& expressions) {
        const std::string input = Temporary("in"), output = Temporary("out");
        {
            std::ofstream file(input, std::ios::binary);
            for (const std::string& e : expressions) file << e << '\n';
        }
        std::string shell;
        for (const std::string& part : command_) shell += Quoted(part) + " ";
        shell += "evaluate <" + Quoted(input) + " >" + Quoted(output);
        const int status = std::system(shell.c_str());
        std::vector<std::string> outcomes;
        std::ifstream file(output, std::ios::binary);
        for (std::string line; std::getline(file, line);)
            outcomes.push_back(WithoutCarriageReturn(line));
        std::remove(input.c_str());
        std::remove(output.c_str());
        if (status != 0 || outcomes.size() != expressions.size()) {
            std::cerr << "the other platform's command failed (status " << status << ", "
                      << outcomes.size() << " of " << expressions.size() << " results): " << shell
                      << "\n";
            return std::nullopt;
        }
        return outcomes;
    }

private:
    // A file of this run's in TMPDIR (the caller gives each comparison a folder of its own).
    std::string Temporary(const char* what) {
        const char* folder = std::getenv("TMPDIR");
        return std::string(folder ? folder : "/tmp") + "/expression-digits-" + what + "-" +
               std::to_string(++files_);
    }

    std::vector<std::string> command_;
    MathPlugin plugin_;
    long files_ = 0;
};

// The expression's tokens as the generator writes them: numbers, names, single characters.
std::vector<std::string> Tokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto c = static_cast<unsigned char>(text[at]);
        std::size_t end = at + 1;
        if (std::isdigit(c) || c == '.') {
            while (end < text.size() &&
                   (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '.'))
                ++end;
        } else if (std::isalpha(c)) {
            while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]))) ++end;
        }
        tokens.emplace_back(text.substr(at, end - at));
        at = end;
    }
    return tokens;
}

std::string Joined(const std::vector<std::string>& tokens) {
    std::string text;
    for (const std::string& t : tokens) text += t;
    return text;
}

// Every expression one step smaller: a token or two left out, a bracket's content without the
// bracket (and the function name in front of it), a number's last digit left out.
std::vector<std::string> Smaller(const std::string& expression) {
    const std::vector<std::string> tokens = Tokens(expression);
    std::vector<std::string> candidates;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        std::vector<std::string> without = tokens;
        without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
        candidates.push_back(Joined(without));
        if (k + 1 < tokens.size()) {  // an operator with its operand
            without.erase(without.begin() + static_cast<std::ptrdiff_t>(k));
            candidates.push_back(Joined(without));
        }
        if (tokens[k] == "(") {
            int depth = 0;
            for (std::size_t close = k; close < tokens.size(); ++close) {
                depth += tokens[close] == "(" ? 1 : (tokens[close] == ")" ? -1 : 0);
                if (depth != 0) continue;
                std::vector<std::string> inner(tokens.begin(),
                                               tokens.begin() + static_cast<std::ptrdiff_t>(k));
                if (!inner.empty() && std::isalpha(static_cast<unsigned char>(inner.back()[0])))
                    inner.pop_back();
                inner.insert(inner.end(), tokens.begin() + static_cast<std::ptrdiff_t>(k + 1),
                             tokens.begin() + static_cast<std::ptrdiff_t>(close));
                inner.insert(inner.end(), tokens.begin() + static_cast<std::ptrdiff_t>(close + 1),
                             tokens.end());
                candidates.push_back(Joined(inner));
                break;
            }
        }
        if (tokens[k].size() > 1 && std::isdigit(static_cast<unsigned char>(tokens[k][0]))) {
            std::vector<std::string> shorter = tokens;
            shorter[k].pop_back();
            candidates.push_back(Joined(shorter));
        }
    }
    std::erase_if(candidates, [](const std::string& c) { return c.empty(); });
    return candidates;
}

// How many doubles lie between two outcomes that are both numbers, or nullopt.
std::optional<std::uint64_t> UnitsApart(const std::string& a, const std::string& b) {
    const auto number = [](const std::string& outcome) -> std::optional<double> {
        const std::size_t space = outcome.rfind(' ');
        if (space == std::string::npos) return std::nullopt;
        return std::bit_cast<double>(std::strtoull(outcome.c_str() + space + 1, nullptr, 16));
    };
    const auto x = number(a), y = number(b);
    if (!x || !y) return std::nullopt;
    return tallyline::testing_doubles::UlpsApart(*x, *y);
}

bool CallsPlatformMath(std::string_view expression) {
    std::string upper(expression);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string_view name : {"^", "TAN", "ATN", "SIN", "COS", "EXP", "LOG"}) {
        if (upper.find(name) != std::string::npos) return true;
    }
    return false;
}

std::string Printable(std::string_view expression) {
    std::string text;
    for (const char c : expression) text += c == '\t' ? std::string("<TAB>") : std::string(1, c);
    return text;
}

// How far the platform's math library may be from glibc's, in units in the last place.
constexpr std::uint64_t kPlatformUnits = 4;

int Compare(std::uint64_t seed, long count, const std::string& platform,
            std::vector<std::string> command) {
    const bool platformMath = !platform.empty();
    std::vector<std::string> expressions = KnownCases();
    const std::size_t known = expressions.size();
    for (std::string& e : Generate(seed, count)) expressions.push_back(std::move(e));
    Comparison comparison(std::move(command));
    const std::vector<std::string> here = comparison.Here(expressions);
    const std::optional<std::vector<std::string>> there = comparison.There(expressions);
    if (!there) return 2;
    long failures = 0, platformCases = 0;
    for (std::size_t k = 0; k < expressions.size(); ++k) {
        if (here[k] == (*there)[k]) continue;
        // Shrinks while a smaller expression still differs and still calls, or does not call,
        // the platform's math library.
        const bool callsMath = CallsPlatformMath(expressions[k]);
        std::string smallest = expressions[k];
        std::string smallestHere = here[k], smallestThere = (*there)[k];
        for (int round = 0; round < 200; ++round) {
            const std::vector<std::string> candidates = Smaller(smallest);
            const std::vector<std::string> candidatesHere = comparison.Here(candidates);
            const auto candidatesThere = comparison.There(candidates);
            if (!candidatesThere) return 2;
            bool smaller = false;
            for (std::size_t c = 0; c < candidates.size() && !smaller; ++c) {
                if (candidatesHere[c] == (*candidatesThere)[c]) continue;
                if (callsMath != CallsPlatformMath(candidates[c])) continue;
                smallest = candidates[c];
                smallestHere = candidatesHere[c];
                smallestThere = (*candidatesThere)[c];
                smaller = true;
            }
            if (!smaller) break;
        }
        // The platform's own last digits: a smallest expression that calls its math library
        // and is off by a few units in the last place. A value where x86-64 fails, or one far
        // off, is a fault on any platform.
        const std::optional<std::uint64_t> apart = UnitsApart(smallestHere, smallestThere);
        const bool allowed = platformMath && callsMath && apart && *apart <= kPlatformUnits;
        (allowed ? platformCases : failures) += 1;
        std::cout << (allowed ? platform + "'s math library decides the last digits: "
                              : std::string("DIFFERENT: "))
                  << Printable(expressions[k]) << "\n  shrunk to " << Printable(smallest)
                  << "\n  x86-64: " << smallestHere << "\n  there:  " << smallestThere
                  << (apart ? "\n  " + std::to_string(*apart) + " units in the last place apart"
                            : "")
                  << (k < known ? "\n  (a known case)\n"
                                : "\n  (expression " + std::to_string(k - known) + " of seed " +
                                      std::to_string(seed) + ")\n");
    }
    std::cout << known << " known cases and " << count << " expressions of seed " << seed << ": "
              << static_cast<long>(expressions.size()) - failures - platformCases << " alike, "
              << failures << " different";
    if (platformMath)
        std::cout << ", " << platformCases << " decided by " << platform << "'s math library";
    std::cout << "\n";
    return failures == 0 ? 0 : 1;
}

int Usage() {
    std::cerr << "usage: expression_digits generate SEED COUNT | evaluate |\n"
                 "       compare SEED COUNT [--platform-math NAME] -- COMMAND...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "evaluate") {
        MathPlugin plugin;
        for (std::string line; std::getline(std::cin, line);)
            std::cout << Outcome(plugin, WithoutCarriageReturn(line)) << '\n';
        return std::cout.good() ? 0 : 1;
    }
    if (args.size() < 3) return Usage();
    const std::uint64_t seed = std::strtoull(args[1].c_str(), nullptr, 10);
    const long count = std::strtol(args[2].c_str(), nullptr, 10);
    if (args[0] == "generate" && args.size() == 3) {
        for (const std::string& e : Generate(seed, count)) std::cout << e << '\n';
        return 0;
    }
    if (args[0] != "compare") return Usage();
    std::size_t at = 3;
    std::string platform;
    if (at + 1 < args.size() && args[at] == "--platform-math") {
        platform = args[at + 1];
        at += 2;
    }
    if (at >= args.size() || args[at] != "--" || at + 1 >= args.size()) return Usage();
    return Compare(seed, count, platform,
                   {args.begin() + static_cast<std::ptrdiff_t>(at + 1), args.end()});
}
