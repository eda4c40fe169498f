// One evaluation, for measuring peak memory with /usr/bin/time -v:
//   one_evaluation start   (only starts)
//   one_evaluation depth   (1,000 nested brackets, the depth bound)
//   one_evaluation sum     (a sum of about 1 MB, in bracketed groups)
#include <tallyline/plugin/MathPlugin.h>

#include <cstdio>
#include <cstring>

#include "bench/Corpus.h"

int main(int argc, char** argv) {
    const char* mode = argc > 1 ? argv[1] : "start";
    if (std::strcmp(mode, "start") == 0) return 0;
    const std::string text = std::strcmp(mode, "depth") == 0 ? tallyline::bench::Nested(1000)
                                                             : tallyline::bench::Sum(200000);
    tallyline::MathPlugin plugin;
    bool isError = false;
    const tallyline::Value value = plugin.MathExpression(text, isError);
    std::printf("%s: %zu bytes, %s\n", mode, text.size(),
                isError ? "Error!" : tallyline::ToText(value).c_str());
    return isError ? 1 : 0;
}
