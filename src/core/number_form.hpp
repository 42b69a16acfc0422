// The report's number form and hexadecimal form.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>

#include "core/text.hpp"

namespace vornelix {

// Sign position (blank, or "-" below zero), the decimal digits of the
// magnitude, one trailing blank: 3 to 12 bytes.
struct NumberText {
    char bytes[12];
    std::uint8_t size;
    constexpr Text text() const { return Text(bytes, size); }
};

// Writes the number text of `value` at `into` (room for 12 bytes) and gives
// its size. The put operations render straight into their own storage, so
// the bytes are written once and never copied as a record.
inline std::size_t write_number_text(std::int32_t value, char* into) {
    into[0] = value < 0 ? '-' : ' ';
    // The magnitude as unsigned, so -2147483648 keeps its ten digits.
    const std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                              : static_cast<std::uint32_t>(value);
    char* end = std::to_chars(into + 1, into + 11, magnitude).ptr;
    *end++ = ' ';
    return static_cast<std::size_t>(end - into);
}

inline NumberText number_text(std::int32_t value) {
    NumberText out;
    out.size = static_cast<std::uint8_t>(write_number_text(value, out.bytes));
    return out;
}

// The 32-bit pattern in upper-case hexadecimal, no sign, prefix or leading
// zero: 1 to 8 bytes.
struct HexText {
    char bytes[8];
    std::uint8_t size;
    constexpr Text text() const { return Text(bytes, size); }
};

HexText hex_text(std::int32_t value);

}  // namespace vornelix
