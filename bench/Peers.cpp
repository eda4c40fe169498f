/*
 * Gives four expression libraries one calling form: translate rewrites the function names, then
 * evaluate takes the rewritten text. Each evaluating function builds its parser anew and drops it
 * before returning, so parsing is part of every call and no parser is reused. Errors reported by
 * exception, return code or null pointer all become nullopt.
 */
#include "bench/Peers.h"

#include <fparser.hh>
#include <matheval.h>
#include <muParser.h>
#include <muparserx/mpParser.h>

#include <cmath>

namespace tallyline::bench {

namespace {

std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that itself contained the
    // searched word would not be replaced again without end.
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// Tallyline's SQR is the square root; every peer here writes it sqrt.
std::optional<std::string> WithSqrt(const std::string& text) {
    return Replace(text, "sqr(", "sqrt(");
}
// muparser and muparserx call the natural logarithm ln.
std::optional<std::string> WithSqrtAndLn(const std::string& text) {
    return Replace(Replace(text, "sqr(", "sqrt("), "log(", "ln(");
}

std::optional<double> Muparser(const std::string& text) {
    try {
        mu::Parser parser;
        parser.SetExpr(text);
        return parser.Eval();
    } catch (const mu::Parser::exception_type&) {
        return std::nullopt;
    }
}

std::optional<double> Fparser(const std::string& text) {
    FunctionParser parser;
    // Parse returns -1 on success and otherwise the position of the error. The empty variable list
    // is what lets Eval take a null pointer.
    if (parser.Parse(text, "") >= 0) return std::nullopt;
    const double value = parser.Eval(nullptr);
    if (parser.EvalError() != 0) return std::nullopt;
    return value;
}

std::optional<double> Matheval(const std::string& text) {
    std::string copy = text;  // evaluator_create takes a writable string
    void* evaluator = evaluator_create(copy.data());
    // A null evaluator means that the text did not parse, and there is then nothing to destroy.
    if (!evaluator) return std::nullopt;
    const double value = evaluator_evaluate(evaluator, 0, nullptr, nullptr);
    evaluator_destroy(evaluator);
    return value;
}

std::optional<double> Muparserx(const std::string& text) {
    try {
        mup::ParserX parser(mup::pckCOMMON | mup::pckNON_COMPLEX);
        parser.SetExpr(text);
        return parser.Eval().GetFloat();
    } catch (const mup::ParserError&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<Peer> Peers() {
    return {{"muparser", WithSqrtAndLn, Muparser},
            {"FParser", WithSqrt, Fparser},
            {"libmatheval", WithSqrt, Matheval},
            {"muparserx", WithSqrtAndLn, Muparserx}};
}

}  // namespace tallyline::bench
