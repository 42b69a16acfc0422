// The report's number form and hexadecimal form.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/file_fields.hpp"

namespace vornelix {

// Sign position (blank, or "-" below zero), the decimal digits of the
// magnitude, one trailing blank: 3 to 12 bytes.
struct NumberText {
    char bytes[12];
    std::uint8_t size;
    constexpr Text text() const { return Text(bytes, size); }
};

namespace number_digits {

// "00" to "99": two digits per step.
inline constexpr std::array<char, 200> pairs = [] {
    std::array<char, 200> digits{};
    for (int i = 0; i < 100; ++i) {
        digits[2 * i] = static_cast<char>('0' + i / 10);
        digits[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
    return digits;
}();

// The magnitude as unsigned, so -2147483648 keeps its ten digits.
constexpr std::uint32_t magnitude(std::int32_t value) {
    return value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
}

inline constexpr std::uint32_t powers_of_ten[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// How many decimal digits: from the bit length, then one comparison.
constexpr std::size_t count(std::uint32_t magnitude) {
    const std::uint32_t odd = magnitude | 1;  // the same count; 0 has one digit
    const int guess = std::bit_width(odd) * 1233 >> 12;
    return static_cast<std::size_t>(guess + (odd >= powers_of_ten[guess]));
}

}  // namespace number_digits

// The size of the number text of `value`, which the fit rule needs before
// any byte is written.
constexpr std::size_t number_text_size(std::int32_t value) {
    return number_digits::count(number_digits::magnitude(value)) + 2;
}

// Writes the `size` bytes of the number text of `value` at `into`, the last
// digits first; `size` is number_text_size(value). The redirected report
// renders straight into its output buffer.
inline void render_number_text(std::int32_t value, std::size_t size, char* into) {
    into[0] = value < 0 ? '-' : ' ';
    into[size - 1] = ' ';
    std::uint32_t rest = number_digits::magnitude(value);
    char* digit = into + size - 1;
    // Each pair of digits in one 2-byte copy.
    while (rest >= 100) {
        const std::uint32_t pair = rest % 100 * 2;
        rest /= 100;
        digit -= 2;
        std::memcpy(digit, number_digits::pairs.data() + pair, 2);
    }
    if (rest >= 10) {
        digit -= 2;
        std::memcpy(digit, number_digits::pairs.data() + rest * 2, 2);
    } else {
        *--digit = static_cast<char>('0' + rest);
    }
}

inline NumberText number_text(std::int32_t value) {
    NumberText out;
    out.size = static_cast<std::uint8_t>(number_text_size(value));
    render_number_text(value, out.size, out.bytes);
    return out;
}

// The digit of the low four bits in upper-case hexadecimal, as the report and
// its error report write it.
constexpr char hex_digit(unsigned bits) { return "0123456789ABCDEF"[bits & 0xF]; }
// The same in lower case, as JSON texts write it: setting bit 5 turns A-F
// into a-f and leaves 0-9 as they are.
constexpr char lower_hex_digit(unsigned bits) { return static_cast<char>(hex_digit(bits) | 0x20); }

// The 32-bit pattern in upper-case hexadecimal, no sign, prefix or leading
// zero: 1 to 8 bytes.
struct HexText {
    char bytes[8];
    std::uint8_t size;
    // Bounded by what it holds, so that a copy inlined into the caller is
    // seen to stay within these 8 bytes.
    constexpr Text text() const { return Text(bytes, size < sizeof bytes ? size : sizeof bytes); }
};

HexText hex_text(std::int32_t value);

}  // namespace vornelix
