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

// The digits of a value of three to eight digits are worked out from the
// leading ones on, as a 32.32 fixed-point number: the leading one or two
// digits (one for an odd count) in the high half, the rest as a fraction of
// their power of ten in the low half, whose pairs each come out of one
// multiplication by 100. The factor is that power's inverse times 2^56,
// rounded up, and the product is shifted back by 24 and raised by one: the
// fraction then stands above its true value by less than 7 in 2^32, far
// inside the 2^32 / 10^6 that would change a digit, and the product of a
// value below 10^8 stays below 2^63.
inline constexpr int fraction_shift = 24;
constexpr std::uint64_t leading_factor(int digits) {
    std::uint64_t scale = 1;
    for (int e = (digits - 1) & ~1; e > 0; --e) scale *= 10;
    return (std::uint64_t{1} << (32 + fraction_shift)) / scale + 1;
}

// The `Digits` digits of `value` (below 10^Digits; leading zeros written).
template <int Digits>
[[gnu::always_inline]] inline void render_digits(std::uint32_t value, char* into) {
    if constexpr (Digits > 8) {
        // The leading one or two, then eight more.
        const std::uint32_t leading = value / 100000000;
        render_digits<Digits - 8>(leading, into);
        render_digits<8>(value - leading * 100000000, into + Digits - 8);
    } else if constexpr (Digits == 1) {
        into[0] = static_cast<char>('0' + value);
    } else if constexpr (Digits == 2) {
        std::memcpy(into, pairs.data() + value * 2, 2);
    } else {
        const std::uint64_t fixed = (value * leading_factor(Digits) >> fraction_shift) + 1;
        constexpr int leading_digits = Digits % 2 ? 1 : 2;
        render_digits<leading_digits>(static_cast<std::uint32_t>(fixed >> 32), into);
        std::uint64_t fraction = static_cast<std::uint32_t>(fixed);
        for (int at = leading_digits; at < Digits; at += 2) {
            fraction *= 100;
            std::memcpy(into + at, pairs.data() + (fraction >> 32) * 2, 2);
            fraction = static_cast<std::uint32_t>(fraction);
        }
    }
}

// The `digits` digits of `value` (three to ten: its count()) at `into`.
[[gnu::always_inline]] inline void render_long_digits(std::uint32_t value, std::size_t digits,
                                                      char* into) {
    switch (digits) {
    case 3: return render_digits<3>(value, into);
    case 4: return render_digits<4>(value, into);
    case 5: return render_digits<5>(value, into);
    case 6: return render_digits<6>(value, into);
    case 7: return render_digits<7>(value, into);
    case 8: return render_digits<8>(value, into);
    case 9: return render_digits<9>(value, into);
    default: return render_digits<10>(value, into);
    }
}

}  // namespace number_digits

// Writes the number text of `value` at `into` when it takes at most `room`
// bytes, and gives its size; gives 0, with nothing written, when it takes
// more. The test of the value that settles the size also picks the way its
// digits are written, so no value is looked at twice. The redirected report
// renders straight into its output buffer.
[[gnu::always_inline]] inline std::size_t render_number_text_within(std::int32_t value, char* into,
                                                                    std::ptrdiff_t room) {
    // Most of a report's numbers (sizes, flags, counts) have one or two
    // digits and no sign: as unsigned, their bits alone are below 100.
    const auto bits = static_cast<std::uint32_t>(value);
    if (bits < 10) {
        if (room < 3) return 0;
        into[0] = ' ';
        number_digits::render_digits<1>(bits, into + 1);
        into[2] = ' ';
        return 3;
    }
    if (bits < 100) {
        if (room < 4) return 0;
        into[0] = ' ';
        number_digits::render_digits<2>(bits, into + 1);
        into[3] = ' ';
        return 4;
    }
    const std::uint32_t magnitude = number_digits::magnitude(value);
    const std::size_t digits = number_digits::count(magnitude);
    if (room < static_cast<std::ptrdiff_t>(digits + 2)) return 0;
    into[0] = value < 0 ? '-' : ' ';
    // (Below 100 only below zero.)
    if (magnitude < 10)
        number_digits::render_digits<1>(magnitude, into + 1);
    else if (magnitude < 100)
        number_digits::render_digits<2>(magnitude, into + 1);
    else
        number_digits::render_long_digits(magnitude, digits, into + 1);
    into[digits + 1] = ' ';
    return digits + 2;
}

inline NumberText number_text(std::int32_t value) {
    NumberText out;
    out.size = static_cast<std::uint8_t>(
        render_number_text_within(value, out.bytes, sizeof out.bytes));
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
