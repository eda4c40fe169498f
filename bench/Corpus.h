#pragma once

#include <string>
#include <vector>

namespace tallyline::bench {

struct Expression {
    std::string name;
    std::string text;
};

// The benchmark corpus: short expressions, sums split into bracketed groups of 100 terms (no
// level holds more than 512 tokens), nesting, and a sum of about a million characters.
std::vector<Expression> Corpus();

// n terms, 100 to a bracketed group, groups of groups where a level would pass 100 of them.
std::string Sum(int terms);
// depth brackets around a 1.
std::string Nested(int depth);

}  // namespace tallyline::bench
