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

// Texts that differ from one another by one unit of cost only, all in one bracket level so
// that no grouping bracket enters the difference: `1` alone, flat sums of 50 and 250 terms (the
// cost of a term), and 200 terms of `(1)` and of `sqr(1)` (the cost of a function call).
std::vector<Expression> Units();

// Texts that fail: a short one, and sums of about 10 KB and 1 MB divided by zero at their end,
// to compare the cost of the failure report with that of the plain evaluation.
std::vector<Expression> Failing();

// n terms, 100 to a bracketed group, groups of groups where a level would pass 100 of them.
std::string Sum(int terms);
// The same n terms in one level, without brackets; a level holds at most 256 terms.
std::string FlatSum(int terms);
// depth brackets around a 1.
std::string Nested(int depth);

}  // namespace tallyline::bench
