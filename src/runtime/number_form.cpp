/*
 * Formats 32-bit integers into fixed-size arrays returned by value, where the size field, not a
 * terminator, marks the end of the text.
 */
#include "runtime/number_form.hpp"

#include <charconv>

namespace vornelix {

NumberText number_text(std::int32_t value) {
    NumberText out{};
    out.bytes[0] = value < 0 ? '-' : ' ';
    // The magnitude as unsigned, so -2147483648 keeps its ten digits.
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    // At most ten digits, which leaves bytes[11] for the blank: -2147483648 fills all 12 bytes.
    char* end = std::to_chars(out.bytes + 1, out.bytes + 11, magnitude).ptr;
    *end++ = ' ';
    out.size = static_cast<std::uint8_t>(end - out.bytes);
    return out;
}

HexText hex_text(std::int32_t value) {
    HexText out{};
    constexpr char digits[] = "0123456789ABCDEF";
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    char reversed[8];
    int count = 0;
    // Collects the lowest digit first, so 26 gives A, then 1, and the copy below turns them round
    // to 1A. The test comes last so that 0 still yields one digit.
    do {
        reversed[count++] = digits[bits & 0xF];
        bits >>= 4;
    } while (bits != 0);
    for (int i = 0; i < count; ++i) out.bytes[i] = reversed[count - 1 - i];
    out.size = static_cast<std::uint8_t>(count);
    return out;
}

}  // namespace vornelix
