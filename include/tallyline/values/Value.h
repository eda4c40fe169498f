#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "ValueFault.h"

namespace tallyline {

// A dynamically typed value: Empty, Text, Double or Int32. Every new Value is Empty; copying a
// Value copies its text. Texts are UTF-8; a short text is kept inside the Value itself, so that
// tokens are made, copied and moved without touching the heap. The accessors text(),
// number() and integer() are for the matching kind only; on another kind they throw
// ValueFault.
class TALLYLINE_EXPORT Value {
public:
    enum class Kind { Empty, Text, Double, Int32 };

    Value() noexcept {}
    Value(const std::string& text) : Value(std::string_view(text)) {}
    Value(const char* text) : Value(text ? std::string_view(text) : std::string_view()) {}
    Value(double number) noexcept : kind_(Kind::Double) { payload_.number = number; }
    Value(std::int32_t number) noexcept : kind_(Kind::Int32) { payload_.integer = number; }
    // A Text holding a copy of text.
    static Value FromText(std::string_view text) { return Value(text); }

    Value(const Value& other) : kind_(other.kind_), size_(other.size_), payload_(other.payload_) {
        if (other.OnHeap()) CopyHeapText(other);
    }
    Value(Value&& other) noexcept
        : kind_(other.kind_), size_(other.size_), payload_(other.payload_) {
        other.kind_ = Kind::Empty;
        other.size_ = 0;
    }
    Value& operator=(const Value& other) {
        if (!OnHeap() && !other.OnHeap()) {  // nothing to free or to copy on the heap
            kind_ = other.kind_;
            size_ = other.size_;
            payload_ = other.payload_;
        } else if (this != &other) {
            *this = Value(other);
        }
        return *this;
    }
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            Release();
            kind_ = other.kind_;
            size_ = other.size_;
            payload_ = other.payload_;
            other.kind_ = Kind::Empty;
            other.size_ = 0;
        }
        return *this;
    }
    ~Value() { Release(); }

    // Becomes a Text holding the `size` bytes at `text`, at most 16, where 16 bytes may be read:
    // they are copied as one fixed block, without a temporary Value. For a caller that cuts
    // short texts out of a longer buffer.
    void AssignShortText(const char* text, std::uint32_t size) noexcept {
        Release();
        kind_ = Kind::Text;
        size_ = size;
        std::memcpy(payload_.inline_text, text, kInline);
    }
    static constexpr std::uint32_t kShortText = 16;  // the largest size AssignShortText takes

    Kind kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == Kind::Empty; }

    std::string_view text() const {
        if (kind_ != Kind::Text) throw ValueFault();
        return {OnHeap() ? payload_.heap : payload_.inline_text, size_};
    }
    double number() const {
        if (kind_ != Kind::Double) throw ValueFault();
        return payload_.number;
    }
    std::int32_t integer() const {
        if (kind_ != Kind::Int32) throw ValueFault();
        return payload_.integer;
    }

private:
    static constexpr std::uint32_t kInline = kShortText;  // longer texts live on the heap

    explicit Value(std::string_view text);
    void CopyHeapText(const Value& other);
    // Only a Text has a nonzero size, so the size alone tells where the text lives.
    bool OnHeap() const { return size_ > kInline; }
    void Release() noexcept {
        if (OnHeap()) delete[] payload_.heap;
    }

    Kind kind_ = Kind::Empty;
    std::uint32_t size_ = 0;  // the text's length in bytes; 0 for every other kind
    union Payload {
        double number;
        std::int32_t integer;
        char inline_text[kInline];
        char* heap;
    } payload_{};
};

// The value as text: a Text as itself, Empty as "", an Int32 as its decimal digits, and a
// Double with the shortest digits that read back to exactly the same Double, plain decimal
// below 1e21 (0.0000001 too) and with an unsigned exponent from 1e21 up (1e21, 1.5e300);
// negative zero as "0".
TALLYLINE_EXPORT std::string ToText(const Value& value);

}  // namespace tallyline
