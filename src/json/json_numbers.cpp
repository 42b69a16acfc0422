#include "json/json_numbers.hpp"

#include <charconv>
#include <limits>

namespace vornelix {

char* put_more_decimal(char* at, std::uint64_t value) {
    if (value > 0xFFFFFFFFu) return std::to_chars(at, at + 20, value).ptr;
    auto v = static_cast<std::uint32_t>(value);
    const char* const pairs = number_digits::pairs.data();
    char* const end = at + number_digits::count(v);
    char* p = end;
    // Four digits a step, their two pairs made side by side.
    while (v >= 10000) {
        const std::uint32_t q = v / 10000, four = v - q * 10000;
        const std::uint32_t high = four / 100, low = four - high * 100;
        std::memcpy(p - 2, pairs + 2 * low, 2);
        std::memcpy(p - 4, pairs + 2 * high, 2);
        p -= 4;
        v = q;
    }
    if (v >= 100) {
        const std::uint32_t q = v / 100;
        std::memcpy(p - 2, pairs + 2 * (v - q * 100), 2);
        p -= 2;
        v = q;
    }
    if (v >= 10)
        std::memcpy(p - 2, pairs + 2 * v, 2);
    else
        p[-1] = static_cast<char>('0' + v);
    return end;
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
