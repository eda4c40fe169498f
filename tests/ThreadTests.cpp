#include <gtest/gtest.h>
#include <tallyline/engine/SymbolEngine.h>
#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/Value.h>

#include <cstdint>
#include <latch>
#include <string>
#include <thread>
#include <vector>

// Separate instances share nothing: each thread below owns its own plug-in or engine, and all
// run at once. Run under ThreadSanitizer (the test command does), a data race in state that
// instances share behind the caller's back fails the run even when the results come out right.
namespace tallyline {
namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 60;

// Expressions that reach every part of the core: the general number conversion (long digits,
// exponents), functions, deep brackets, long sums, heap texts, failures of every kind.
std::vector<std::string> Expressions() {
    std::vector<std::string> rows = {"2*12-(-19*4*sqr(32-12))",
                                     "0.1+0.2",
                                     "1+2*3^2",
                                     "sin(0.5)*cos(0.25)+exp(1)/log(10)",
                                     "abs(-2.5)+sgn(-3)",
                                     "7-3 MOD 2",
                                     "12345678901234567890.125*3",
                                     "1.5E300*1E8",
                                     "2^100",
                                     "1/0",
                                     "2(3)",
                                     "sqr(-4)",
                                     "averyveryverylongunknownname+1",
                                     "5 AND 3 OR 8 XOR 1 EQV 2 IMP 4",
                                     ""};
    rows.push_back(std::string(300, '(') + "1" + std::string(300, ')'));
    std::string sum = "0";
    for (int k = 0; k < 200; ++k) sum += "+" + std::to_string(k) + ".0000000000000000001";
    rows.push_back(sum);
    return rows;
}

std::string Evaluate(MathPlugin& plugin, const std::string& expression) {
    bool isError = false;
    const Value result = plugin.MathExpression(expression, isError);
    return isError ? "Error!" : ToText(result);
}

// Runs body(thread index) on kThreads threads started together; returns once all are done.
template <typename Body>
void OnThreads(Body body) {
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            body(t);
        });
    }
    for (std::thread& thread : threads) thread.join();
}

TEST(Threads, SeparatePluginsGiveWhatOneThreadGives) {
    const std::vector<std::string> rows = Expressions();
    std::vector<std::string> expected;
    MathPlugin alone;
    for (const std::string& row : rows) expected.push_back(Evaluate(alone, row));

    std::vector<int> mismatches(kThreads, 0);
    OnThreads([&](int t) {
        MathPlugin plugin;  // one per thread
        for (int round = 0; round < kRounds; ++round) {
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const std::size_t row = (k + static_cast<std::size_t>(t)) % rows.size();
                if (Evaluate(plugin, rows[row]) != expected[row])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        }
    });
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

// An owner that joins each level's tokens into its result, so that the engine's whole work
// shows in the outcome.
class JoiningOwner : public SymbolEngineEvents {
public:
    void Finalize(TokenList& SymbolReferences, std::int32_t TotalCount, Value& ExpressionResult,
                  bool&, Value& ParentSymbol) override {
        std::string joined = "[" + ToText(ParentSymbol);
        for (std::int32_t s = 0; s < TotalCount; ++s)
            joined += "|" + ToText(SymbolReferences[static_cast<std::size_t>(s)]);
        ExpressionResult = Value(joined + "]");
    }
};

std::string Resolve(SymbolEngine& engine, const std::string& text) {
    std::int32_t readed = 0;
    bool isError = false;
    Value parent;
    const Value result = engine.ExpressionResolver(text, readed, isError, -1, parent);
    return isError ? "Error!" : ToText(result);
}

TEST(Threads, SeparateEnginesGiveWhatOneThreadGives) {
    const std::vector<std::string> rows = {"a+b*(c-d)", "f(g(h(1,2)),3)", "x y\tz",
                                           "((a)",      "é+«ü»",          "plus+minus-(x)"};
    const auto configure = [](SymbolEngine& engine) {
        engine.SetNonSymbols({" ", "\t"});
        engine.SetBreakSymbols({"+", "-", "*", ","});
        engine.SetNodeSymbols({"(", "«"}, {")", "»"});
    };
    JoiningOwner aloneOwner;
    SymbolEngine alone(&aloneOwner);
    configure(alone);
    std::vector<std::string> expected;
    for (const std::string& row : rows) expected.push_back(Resolve(alone, row));

    std::vector<int> mismatches(kThreads, 0);
    OnThreads([&](int t) {
        JoiningOwner owner;
        SymbolEngine engine(&owner);
        configure(engine);
        for (int round = 0; round < kRounds * 4; ++round) {
            for (std::size_t k = 0; k < rows.size(); ++k) {
                const std::size_t row = (k + static_cast<std::size_t>(t)) % rows.size();
                if (Resolve(engine, rows[row]) != expected[row])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        }
    });
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(mismatches[static_cast<std::size_t>(t)], 0) << "thread " << t;
}

}  // namespace
}  // namespace tallyline
