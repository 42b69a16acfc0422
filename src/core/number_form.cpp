/*
 * Renders a 32-bit pattern in hexadecimal, gathering digits from the lowest up and then reversing
 * them.
 */
#include "core/number_form.hpp"

namespace vornelix {

HexText hex_text(std::int32_t value) {
    HexText out{};
    std::uint32_t bits = static_cast<std::uint32_t>(value);
    char reversed[8];
    int count = 0;
    // Tested last, so 0 still gives one digit.
    do {
        reversed[count++] = hex_digit(bits);
        bits >>= 4;
    } while (bits != 0);
    for (int i = 0; i < count; ++i) out.bytes[i] = reversed[count - 1 - i];
    out.size = static_cast<std::uint8_t>(count);
    return out;
}

}  // namespace vornelix
