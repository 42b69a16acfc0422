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

// For each bit length, less one: its smallest value's digit count in the
// high half, and in the low half what carries into it from the first value
// of one digit more, when that value has this bit length. A count is then
// one addition and one shift.
inline constexpr std::array<std::uint64_t, 32> count_steps = [] {
    std::array<std::uint64_t, 32> steps{};
    for (int bits = 0; bits < 32; ++bits) {
        const std::uint64_t smallest = std::uint64_t{1} << bits;
        std::uint64_t digits = 1, next_power = 10;
        while (next_power <= smallest) ++digits, next_power *= 10;
        const bool carries = next_power < smallest * 2;
        steps[bits] = (digits << 32) + (carries ? (std::uint64_t{1} << 32) - next_power : 0);
    }
    return steps;
}();

// How many decimal digits (0 has one).
constexpr std::size_t count(std::uint32_t magnitude) {
    const int bits = std::bit_width(magnitude | 1);
    return static_cast<std::size_t>((magnitude + count_steps[bits - 1]) >> 32);
}

}  // namespace number_digits

// The size of the number text of `value`, which the fit rule needs before
// any byte is written.
constexpr std::size_t number_text_size(std::int32_t value) {
    const std::uint32_t magnitude = number_digits::magnitude(value);
    // Most of a report's numbers (sizes, flags, counts) have one or two
    // digits: the same tests as their digits' below, which they share.
    if (magnitude < 10) return 3;
    if (magnitude < 100) return 4;
    return number_digits::count(magnitude) + 2;
}

// Writes the `size` bytes of the number text of `value` at `into`, the last
// digits first; `size` is number_text_size(value). The redirected report
// renders straight into its output buffer.
inline void render_number_text(std::int32_t value, std::size_t size, char* into) {
    const std::uint32_t magnitude = number_digits::magnitude(value);
    const char sign = value < 0 ? '-' : ' ';
    const char* const pairs = number_digits::pairs.data();
    // Most of a report's numbers (sizes, flags, counts) have one or two digits.
    if (magnitude < 10) {
        into[0] = sign;
        into[1] = static_cast<char>('0' + magnitude);
        into[2] = ' ';
        return;
    }
    if (magnitude < 100) {
        into[0] = sign;
        std::memcpy(into + 1, pairs + magnitude * 2, 2);
        into[3] = ' ';
        return;
    }
    into[0] = sign;
    into[size - 1] = ' ';
    char* digit = into + size - 1;
    std::uint32_t rest = magnitude;
    // Four digits a step, as two 2-byte copies.
    while (rest >= 10000) {
        const std::uint32_t four = rest % 10000;
        rest /= 10000;
        digit -= 4;
        std::memcpy(digit, pairs + four / 100 * 2, 2);
        std::memcpy(digit + 2, pairs + four % 100 * 2, 2);
    }
    if (rest >= 100) {
        digit -= 2;
        std::memcpy(digit, pairs + rest % 100 * 2, 2);
        rest /= 100;
    }
    if (rest >= 10) {
        digit -= 2;
        std::memcpy(digit, pairs + rest * 2, 2);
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
