#include "json/json_numbers.hpp"

#include <charconv>
#include <limits>

namespace vornelix {

char* put_more_decimal(char* at, std::uint64_t value) {
    if (value > 0xFFFFFFFFu) return std::to_chars(at, at + 20, value).ptr;
    // One or two digits are put_decimal()'s own; the long form starts at three.
    if (value < 100) return put_decimal(at, value);
    const auto v = static_cast<std::uint32_t>(value);
    const std::size_t digits = number_digits::count(v);
    number_digits::render_long_digits(v, digits, at);
    return at + digits;
}

char* RisingNumber::put_past_base(char* at, std::uint64_t v) {
    // Below five digits nothing is kept. Near 2^64 a base would leave fewer
    // than 10000 values above it, and a v past the top would wrap round to
    // one just above the base: those are made whole too.
    constexpr std::uint64_t highest_base = std::numeric_limits<std::uint64_t>::max() - 9999;
    if (v < 10000 || v > highest_base) return put_decimal(at, v);
    const std::uint64_t high = v / 10000;
    base_ = high * 10000;
    high_size_ = static_cast<std::size_t>(put_decimal(high_text_, high) - high_text_);
    return put(at, v);
}

}  // namespace vornelix
