// One-shot evaluation, side by side in one run: Tallyline's MathExpression on a fresh text,
// against a floor that only reads the text, byte by byte through a 256-entry class table,
// and converts each number with std::from_chars. Prints ns per expression and the ratio.
#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <map>

#include "bench/Corpus.h"
#include "plugin/MathPlugin.h"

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
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void FloorBench(benchmark::State& state, const std::string& text) {
    for (auto _ : state) benchmark::DoNotOptimize(Floor(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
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
    const std::vector<Expression> corpus = tallyline::bench::Corpus();
    for (const Expression& e : corpus) {
        benchmark::RegisterBenchmark(("Tallyline/" + e.name).c_str(), Tallyline, e.text);
        benchmark::RegisterBenchmark(("Floor/" + e.name).c_str(), FloorBench, e.text);
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    std::printf("\n%-16s %10s %14s %14s %10s\n", "expression", "bytes", "Tallyline ns", "floor ns",
                "ratio");
    for (const Expression& e : corpus) {
        const double ours = collector.nanoseconds["Tallyline/" + e.name];
        const double floor = collector.nanoseconds["Floor/" + e.name];
        std::printf("%-16s %10zu %14.1f %14.1f %10.2f\n", e.name.c_str(), e.text.size(), ours,
                    floor, floor > 0 ? ours / floor : 0.0);
    }
    return 0;
}
