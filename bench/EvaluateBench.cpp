// One-shot evaluation, side by side in one run: Tallyline's MathExpression on a fresh text,
// against a floor that only reads the text, byte by byte through a 256-entry class table,
// and converts each number with std::from_chars, and against the peer expression libraries
// (parse and evaluate a fresh text each time). Prints ns per expression, the ratio to the
// floor, and the cost per term and per nesting level (the slope between the two largest
// sizes).
#include <benchmark/benchmark.h>
#include <tallyline/plugin/MathPlugin.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <utility>

#include "bench/Corpus.h"
#include "bench/Peers.h"

namespace {

using tallyline::bench::Expression;

enum ByteClass : unsigned char { kOther, kNumber };

constexpr std::array<unsigned char, 256> kClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = '0'; c <= '9'; ++c) classes[static_cast<std::size_t>(c)] = kNumber;
    classes['.'] = kNumber;
    return classes;
}();

double Floor(const std::string& text) {
    double total = 0;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        if (kClasses[static_cast<unsigned char>(*at)] == kNumber) {
            double number = 0;
            const auto result = std::from_chars(at, end, number);
            total += number;
            at = result.ptr > at ? result.ptr : at + 1;
        } else {
            ++at;
        }
    }
    return total;
}

void Tallyline(benchmark::State& state, const std::string& text) {
    static tallyline::MathPlugin plugin;
    bool isError = false;
    for (auto _ : state) {
        tallyline::Value value = plugin.MathExpression(text, isError);
        benchmark::DoNotOptimize(value);
    }
    if (isError) state.SkipWithError("the expression failed");
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void FloorBench(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(Floor(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void PeerBench(benchmark::State& state, const tallyline::bench::Peer& peer,
               const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(peer.evaluate(text));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

// Keeps each run's time per iteration to print the side-by-side table at the end.
class Collector : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
            nanoseconds[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    using tallyline::bench::Peer;
    const std::vector<Expression> corpus = tallyline::bench::Corpus();
    const std::vector<Peer> peers = tallyline::bench::Peers();
    // Each peer's text for each case, where the peer takes it at all.
    std::map<std::pair<std::string, std::string>, std::string> peerTexts;
    for (const Expression& e : corpus) {
        benchmark::RegisterBenchmark(("Tallyline/" + e.name).c_str(), Tallyline, e.text);
        benchmark::RegisterBenchmark(("Floor/" + e.name).c_str(), FloorBench, e.text);
        for (const Peer& peer : peers) {
            const std::optional<std::string> text = peer.translate(e.text);
            if (!text || !peer.evaluate(*text)) continue;
            peerTexts[{peer.name, e.name}] = *text;
            benchmark::RegisterBenchmark((peer.name + "/" + e.name).c_str(), PeerBench, peer,
                                         peerTexts[{peer.name, e.name}]);
        }
    }
    const std::vector<tallyline::bench::Shape> shapes = tallyline::bench::Shapes();
    for (const auto& shape : shapes) {
        benchmark::RegisterBenchmark(("Tallyline/" + shape.name).c_str(), Tallyline, shape.text);
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    auto ns = [&](const std::string& who, const std::string& name) {
        const auto found = collector.nanoseconds.find(who + "/" + name);
        return found == collector.nanoseconds.end() ? 0.0 : found->second;
    };

    std::printf("\n%-16s %9s %12s %10s %7s", "expression", "bytes", "Tallyline", "floor", "ratio");
    for (const Peer& peer : peers) std::printf(" %12s", peer.name.c_str());
    std::printf("\n");
    for (const Expression& e : corpus) {
        const double ours = ns("Tallyline", e.name);
        const double floor = ns("Floor", e.name);
        std::printf("%-16s %9zu %12.1f %10.1f %7.2f", e.name.c_str(), e.text.size(), ours, floor,
                    floor > 0 ? ours / floor : 0.0);
        for (const Peer& peer : peers) {
            const double theirs = ns(peer.name, e.name);
            if (theirs > 0) {
                std::printf(" %12.1f", theirs);
            } else {
                std::printf(" %12s", "-");
            }
        }
        std::printf("\n");
    }
    // Slopes: the cost of one more term of a sum and of one more nesting level.
    const auto slope = [&](const std::string& who, const char* small, const char* large,
                           double steps) {
        const double a = ns(who, small);
        const double b = ns(who, large);
        return a > 0 && b > 0 ? (b - a) / steps : 0.0;
    };
    std::printf("\n%-16s %12s %12s\n", "ns per", "term", "level");
    for (const char* who : {"Tallyline", "Floor"}) {
        std::printf("%-16s %12.2f %12.2f\n", who, slope(who, "sum 1000", "sum 10000", 9000),
                    slope(who, "nested 100", "nested 1000", 900));
    }
    for (const Peer& peer : peers) {
        std::printf("%-16s %12.2f %12.2f\n", peer.name.c_str(),
                    slope(peer.name, "sum 1000", "sum 10000", 9000),
                    slope(peer.name, "nested 100", "nested 1000", 900));
    }
    // Tree shapes: the cost of a term against that of a term of the flat sum.
    std::printf("\n%-16s %9s %9s %10s %12s\n", "shape", "bytes", "terms", "ms", "per term/flat");
    const double flat = ns("Tallyline", shapes.front().name) / shapes.front().terms;
    for (const auto& shape : shapes) {
        const double ours = ns("Tallyline", shape.name);
        std::printf("%-16s %9zu %9d %10.2f %12.2f\n", shape.name.c_str(), shape.text.size(),
                    shape.terms, ours / 1e6, flat > 0 ? ours / shape.terms / flat : 0.0);
    }
    return 0;
}
