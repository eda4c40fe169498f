// Evaluates each line of standard input as a Tallyline expression and prints its value, or
// "Error!", one line each: the calculator without its window.
//
//   $ printf '2*12-(-19*4*sqr(32-12))\n1/0\n' | evaluate_lines
//   363.8823325799681
//   Error!
#include <tallyline/plugin/MathPlugin.h>
#include <tallyline/values/Value.h>

#include <iostream>
#include <string>

int main() {
    tallyline::MathPlugin plugin;  // one plug-in answers every line afresh
    std::string line;
    while (std::getline(std::cin, line)) {
        bool isError = false;
        const tallyline::Value value = plugin.MathExpression(line, isError);
        // ToText writes the shortest digits that read back to the same Double.
        std::cout << (isError ? std::string("Error!") : tallyline::ToText(value)) << '\n';
    }
}
