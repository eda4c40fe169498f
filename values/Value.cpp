/*
 * Picks the text form by the Value's kind, leaving a Double's digits to FormatNumber.
 */
#include <tallyline/values/Value.h>

#include "values/NumberText.h"

namespace tallyline {

std::string ToText(const Value& value) {
    switch (value.kind()) {
        case Value::Kind::Empty:
            return {};
        case Value::Kind::Text:
            return std::string(value.text());
        case Value::Kind::Double:
            return FormatNumber(value.number());
        case Value::Kind::Int32:
            return std::to_string(value.integer());
    }
    // Reached only when kind() matches no case, as for a valueless variant.
    return {};
}

}  // namespace tallyline
