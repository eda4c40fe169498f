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

// Texts of about 1 MB that hold their terms in different tree shapes, with the count of their
// terms (the summands, whatever each holds), to compare the cost per term with that of the flat
// sum, the first one.
struct Shape {
    std::string name;
    std::string text;
    int terms;
};
std::vector<Shape> Shapes();

// n terms, 100 to a bracketed group, groups of groups where a level would pass 100 of them.
std::string Sum(int terms);
// depth brackets around a 1.
std::string Nested(int depth);

}  // namespace tallyline::bench
