// A shared object with the static core inside: the core must be position-independent. Its own
// function is all it exports, also when built with hidden visibility.
#include <tallyline/plugin/MathPlugin.h>

#include <string>

extern "C" __attribute__((visibility("default"))) double calculating_evaluate(
    const char* expression, int* isError) {
    tallyline::MathPlugin plugin;
    bool error = false;
    const tallyline::Value value = plugin.MathExpression(expression, error);
    *isError = error ? 1 : 0;
    return error ? 0.0 : value.number();
}
