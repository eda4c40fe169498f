#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tallyline::bench {

// A general-purpose expression library, used one-shot as the calculator is used: parse a
// fresh text, evaluate it, throw it away.
struct Peer {
    std::string name;
    // The text in the peer's own notation (its names for the square root and the natural
    // logarithm); nullopt when the peer cannot take the expression at all.
    std::optional<std::string> (*translate)(const std::string& text);
    // Parses and evaluates; nullopt on a parse or evaluation error.
    std::optional<double> (*evaluate)(const std::string& text);
};

// muparser, FParser, libmatheval and muparserx, as Debian packages them.
std::vector<Peer> Peers();

}  // namespace tallyline::bench
