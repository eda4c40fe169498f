#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace tallyline {

// A dynamically typed value: Empty, Text, Double or Int32. Every new Value is Empty; copying a
// Value copies its text. Texts are UTF-8. The accessors text(), number() and integer() may be
// called only for the matching kind.
class Value {
public:
    enum class Kind { Empty, Text, Double, Int32 };

    Value() = default;
    Value(std::string text) : data_(std::move(text)) {}
    Value(const char* text) : data_(std::string(text)) {}
    Value(double number) : data_(number) {}
    Value(std::int32_t number) : data_(number) {}

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool IsEmpty() const { return data_.index() == 0; }

    const std::string& text() const { return std::get<std::string>(data_); }
    double number() const { return std::get<double>(data_); }
    std::int32_t integer() const { return std::get<std::int32_t>(data_); }

private:
    // The alternatives stand in the order of Kind, so that index() is the kind.
    std::variant<std::monostate, std::string, double, std::int32_t> data_;
};

// The value as text: a Text as itself, Empty as "", an Int32 as its decimal digits, and a
// Double as the shortest decimal text that reads back to exactly the same Double (plain
// decimal from 1e-6 up to but not including 1e21, scientific such as 1.5e-7 or 1e+21
// otherwise; negative zero as "0").
std::string ToText(const Value& value);

}  // namespace tallyline
