// The report's number form and hexadecimal form.
#pragma once

#include <cstdint>

#include "runtime/text.hpp"

namespace vornelix {

// Sign position (blank, or "-" below zero), the decimal digits of the
// magnitude, one trailing blank: 3 to 12 bytes.
struct NumberText {
    char bytes[12];
    std::uint8_t size;
    constexpr Text text() const { return Text(bytes, size); }
};

NumberText number_text(std::int32_t value);

// The 32-bit pattern in upper-case hexadecimal, no sign, prefix or leading
// zero: 1 to 8 bytes.
struct HexText {
    char bytes[8];
    std::uint8_t size;
    constexpr Text text() const { return Text(bytes, size); }
};

HexText hex_text(std::int32_t value);

}  // namespace vornelix
