#include "values/Value.h"

#include <cstring>
#include <limits>

#include "values/NumberText.h"
#include "values/ValueFault.h"

namespace tallyline {

namespace {

// The first and the last sizeof(Word) bytes of n, at least sizeof(Word) and at most twice that:
// two copies that overlap in the middle cover every such length.
template <typename Word>
void CopyHeadAndTail(char* to, const char* from, std::size_t n) {
    Word head{};
    Word tail{};
    std::memcpy(&head, from, sizeof head);
    std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
    std::memcpy(to, &head, sizeof head);
    std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
}

// Copies up to 16 bytes with copies of fixed sizes, which the compiler turns into a few moves
// instead of a library call.
void CopyShort(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
        CopyHeadAndTail<std::uint64_t>(to, from, n);
    } else if (n >= 4) {
        CopyHeadAndTail<std::uint32_t>(to, from, n);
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
