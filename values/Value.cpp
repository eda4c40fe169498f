#include "values/Value.h"

#include <cstring>
#include <limits>

#include "values/NumberText.h"
#include "values/ValueFault.h"

namespace tallyline {

namespace {

// Copies up to 16 bytes with copies of fixed sizes, which the compiler turns into a few moves
// instead of a library call: two that overlap in the middle cover every length.
void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
        std::uint64_t head = 0;
        std::uint64_t tail = 0;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4) {
        std::uint32_t head = 0;
        std::uint32_t tail = 0;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

}  // namespace

Value::Value(std::string_view text) : kind_(Kind::Text) {
    if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw ValueFault();
    size_ = static_cast<std::uint32_t>(text.size());
    if (size_ <= kInline) {
        CopyShort(payload_.inline_text, text.data(), size_);
    } else {
        payload_.heap = new char[size_];
        std::memcpy(payload_.heap, text.data(), size_);
    }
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
