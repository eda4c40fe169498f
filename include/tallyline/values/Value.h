#pragma once

#include <tallyline/Export.h>
#include <tallyline/values/ValueFault.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace tallyline {

// A dynamically typed value: Empty, Text, Double or Int32. Every new Value is Empty; copying a
// Value copies its text. Texts are UTF-8; a short text is kept inside the Value itself, so that
// tokens are made, copied and moved without touching the heap. The accessors text(),
// number() and integer() are for the matching kind only; on another kind they throw
// ValueFault.
class Value {
public:
    enum class Kind { Empty, Text, Double, Int32 };

    Value() noexcept : payload_{} {}
    Value(const std::string& text) : Value(std::string_view(text)) {}
    Value(const char* text) : Value(text ? std::string_view(text) : std::string_view()) {}
    // A number writes its own bytes alone: the payload's others are never read for its kind.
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

    // Becomes a Text holding the first `size` bytes of block (all 16 where size is larger).
    // The block is copied whole, as one fixed move and without a temporary Value: for a caller
    // that cuts short texts out of a longer buffer it keeps padded.
    static constexpr std::size_t kShortText = 16;
    void AssignShortText(std::span<const char, kShortText> block, std::size_t size) noexcept {
        Release();
        kind_ = Kind::Text;
        size_ = static_cast<std::uint32_t>(size <= kShortText ? size : kShortText);
        std::memcpy(payload_.inline_text, block.data(), kInline);
    }

    // Becomes Empty as `*this = Value()` does, with the stores of the kind and the size alone:
    // an Empty Value never reads its payload.
    void Clear() noexcept {
        Release();
        kind_ = Kind::Empty;
        size_ = 0;
    }

    Kind kind() const { return kind_; }
    bool IsEmpty() const { return kind_ == Kind::Empty; }

    // The byte of a Text of one byte, or -1 for any other value: an operator token read
    // without text()'s tests of the kind and of where the bytes live.
    int OneByte() const noexcept {
        return kind_ == Kind::Text && size_ == 1
                   ? static_cast<unsigned char>(payload_.inline_text[0])
                   : -1;
    }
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

    explicit Value(std::string_view text) : kind_(Kind::Text), payload_{} {
        if (text.size() > std::numeric_limits<std::uint32_t>::max()) throw ValueFault();
        size_ = static_cast<std::uint32_t>(text.size());
        if (size_ <= kInline) {
            CopyShort(payload_.inline_text, text.data(), size_);
        } else {
            payload_.heap = new char[size_];
            std::memcpy(payload_.heap, text.data(), size_);
        }
    }
    // Copies n bytes, at most 16, with copies of fixed sizes that may overlap, which the
    // compiler turns into a few moves instead of a library call.
    static void CopyShort(char* to, const char* from, std::size_t n) noexcept {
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
    // The first and the last sizeof(Word) bytes of n, at least sizeof(Word) and at most twice
    // that: two copies that overlap in the middle cover every such length.
    template <typename Word>
    static void CopyHeadAndTail(char* to, const char* from, std::size_t n) noexcept {
        Word head{};
        Word tail{};
        std::memcpy(&head, from, sizeof head);
        std::memcpy(&tail, from + n - sizeof tail, sizeof tail);
        std::memcpy(to, &head, sizeof head);
        std::memcpy(to + n - sizeof tail, &tail, sizeof tail);
    }
    void CopyHeapText(const Value& other) {
        payload_.heap = new char[size_];
        std::memcpy(payload_.heap, other.payload_.heap, size_);
    }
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
    } payload_;  // each constructor sets what its kind reads
};

// The value as text: a Text as itself, Empty as "", an Int32 as its decimal digits, and a
// Double with the shortest digits that read back to exactly the same Double, plain decimal
// below 1e21 (0.0000001 too) and with an unsigned exponent from 1e21 up (1e21, 1.5e300);
// negative zero as "0".
TALLYLINE_EXPORT std::string ToText(const Value& value);

}  // namespace tallyline
