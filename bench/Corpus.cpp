#include "bench/Corpus.h"

namespace tallyline::bench {

namespace {

std::string Join(const std::vector<std::string>& parts) {
    std::string text = "(";
    for (std::size_t k = 0; k < parts.size(); ++k) text += (k ? "+" : "") + parts[k];
    return text + ")";
}

// "(" part op part op ... ")" with `copies` copies of part.
std::string Join(const std::string& part, int copies, char op = '+') {
    std::string text = "(";
    for (int k = 0; k < copies; ++k) {
        if (k) text += op;
        text += part;
    }
    return text + ")";
}

// The leaf is repeated a times in the innermost bracket, that group b times, and the result c
// times, so the text holds a*b*c leaves: Tree("1", 2, 2, 1) gives (((1+1)+(1+1))).
std::string Tree(const std::string& leaf, int a, int b, int c, char op = '+') {
    return Join(Join(Join(leaf, a, op), b, op), c, op);
}

// `copies` copies of part followed by a 1, in one level: part ends with an operator.
std::string Repeat(const std::string& part, int copies) {
    std::string text;
    for (int k = 0; k < copies; ++k) text += part;
    return text + "1";
}

// The k-th term of a sum: short numbers of one or two digits, a point and one more.
std::string SumTerm(int k) {
    return std::to_string(k % 97) + "." + std::to_string(k % 7);
}

// `levels` levels, each holding `terms` terms of its own and the next level.
std::string WideDeep(int terms, int levels) {
    // WideDeep(2, 2) gives (1+1+(1+1+1)): two ones per level and the innermost 1, hence the + 1 in
    // the term count in Shapes.
    std::string open = "(";
    for (int k = 0; k < terms; ++k) open += "1+";
    std::string text;
    for (int k = 0; k < levels; ++k) text += open;
    return text + "1" + std::string(static_cast<std::size_t>(levels), ')');
}

}  // namespace

std::vector<Shape> Shapes() {
    return {
        {"flat 1 MB", Tree("1", 250, 250, 4), 250 * 250 * 4},
        {"tree (1)", Tree("(1)", 250, 250, 4), 250 * 250 * 4},
        {"tree sqr(1)", Tree("sqr(1)", 250, 250, 2), 250 * 250 * 2},
        {"tree (2*3)-", Tree("(2*3)", 200, 200, 4, '-'), 200 * 200 * 4},
        {"wide deep", WideDeep(200, 900), 200 * 900 + 1},
    };
}

std::string Sum(int terms) {
    std::vector<std::string> level;
    for (int k = 0; k < terms; ++k) level.push_back(SumTerm(k));
    // Fold into groups of 100 until one group is left.
    while (level.size() > 1) {
        std::vector<std::string> next;
        for (std::size_t k = 0; k < level.size(); k += 100) {
            next.push_back(
                Join({level.begin() + static_cast<long>(k),
                      level.begin() + static_cast<long>(std::min(k + 100, level.size()))}));
        }
        level = std::move(next);
    }
    return level.front();
}

std::string FlatSum(int terms) {
    std::string text;
    for (int k = 0; k < terms; ++k) {
        if (k) text += '+';
        text += SumTerm(k);
    }
    return text;
}

std::string Nested(int depth) {
    return std::string(static_cast<std::size_t>(depth), '(') + "1" +
           std::string(static_cast<std::size_t>(depth), ')');
}

std::vector<Expression> Corpus() {
    return {
        {"worked example", "2*12-(-19*4*sqr(32-12))"},
        {"1+2*3^2", "1+2*3^2"},
        {"functions", "sin(0.5)*cos(0.25)+exp(1)/log(10)"},
        {"brackets", "((((((((1+2))))))))*3"},
        {"sum 100", Sum(100)},
        {"sum 1000", Sum(1000)},
        {"sum 10000", Sum(10000)},
        {"nested 10", Nested(10)},
        {"nested 100", Nested(100)},
        {"nested 1000", Nested(1000)},
        {"sum 1 MB", Sum(200000)},
    };
}

std::vector<Expression> Units() {
    return {
        {"1", "1"},
        {"flat sum 50", FlatSum(50)},
        {"flat sum 250", FlatSum(250)},
        {"(1)+ x200", Repeat("(1)+", 200)},
        {"sqr(1)+ x200", Repeat("sqr(1)+", 200)},
    };
}

std::vector<Expression> Failing() {
    return {
        {"fails 1+", "1+"},
        {"fails 10 KB /0", Sum(2040) + "/0"},
        {"fails 1 MB /0", Sum(200000) + "/0"},
    };
}

}  // namespace tallyline::bench
