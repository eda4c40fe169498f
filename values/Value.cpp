#include "values/Value.h"

#include <cstring>
#include <limits>

#include "values/NumberText.h"
#include "values/ValueFault.h"

namespace tallyline {

Value::Value(std::string_view text) : kind_(Kind::Text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw ValueFault();
    size_ = static_cast<std::uint32_t>(text.size());
    char* target = payload_.inline_text;
    if (size_ > kInline) target = payload_.heap = new char[size_];
    if (size_ > 0) std::memcpy(target, text.data(), size_);
}

void Value::CopyHeapText(const Value& other) {
    payload_.heap = new char[size_];
    std::memcpy(payload_.heap, other.payload_.heap, size_);
}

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
    return {};
}

}  // namespace tallyline
