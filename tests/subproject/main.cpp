// Uses the core through its public headers, its version header and a plug-in that holds its own
// copy of the core; prints one line a check and fails on any wrong answer.
#include <tallyline/Version.h>
#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/Value.h>

#include <cstring>
#include <iostream>
#include <string>

extern "C" double calculating_evaluate(const char* expression, int* isError);

int main() {
    int failures = 0;
    const auto check = [&](const std::string& what, const std::string& got,
                           const std::string& expected) {
        std::cout << what << ": " << got << '\n';
        if (got != expected) {
            std::cout << "  expected " << expected << '\n';
            ++failures;
        }
    };
    check("version", TALLYLINE_VERSION_STRING,
          std::to_string(TALLYLINE_VERSION_MAJOR) + "." + std::to_string(TALLYLINE_VERSION_MINOR));
    check("library version", tallyline::LibraryVersion(), TALLYLINE_VERSION_STRING);

    tallyline::MathPlugin plugin;
    bool isError = false;
    const tallyline::Value value = plugin.MathExpression("2*12-(-19*4*sqr(32-12))", isError);
    check("worked example", isError ? "Error!" : tallyline::ToText(value), "363.8823325799681");
    plugin.MathExpression("2(3)", isError);
    check("number before a bracket", isError ? "Error!" : "no error", "Error!");

    int pluginError = 0;
    const double fromPlugin = calculating_evaluate("1E300*1E9", &pluginError);
    check("through the plug-in", pluginError ? "Error!" : std::to_string(fromPlugin), "Error!");
    check("through the plug-in",
          tallyline::ToText(tallyline::Value(calculating_evaluate("2^10", &pluginError))), "1024");
    return failures == 0 ? 0 : 1;
}
