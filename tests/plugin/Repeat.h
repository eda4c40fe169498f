#pragma once

#include <string>
#include <string_view>

namespace tallyline::testing {

// part written `times` times in a row.
inline std::string Repeat(std::string_view part, int times) {
    std::string text;
    text.reserve(part.size() * static_cast<std::size_t>(times > 0 ? times : 0));
    for (int k = 0; k < times; ++k) text += part;
    return text;
}

}  // namespace tallyline::testing
