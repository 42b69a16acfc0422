// The digits of the document's numbers, written in place in the output
// buffer: millions of them in a file's frames and index entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/number_form.hpp"

namespace vornelix {

// Writes the decimal digits of v at `at` (room for 20); gives their end.
// Sizes and flags are mostly one or two digits: those inline, the rest in
// put_more_decimal().
char* put_more_decimal(char* at, std::uint64_t v);
inline char* put_decimal(char* at, std::uint64_t v) {
    if (v < 10) {
        *at = static_cast<char>('0' + v);
        return at + 1;
    }
    if (v < 100) {
        std::memcpy(at, number_digits::pairs.data() + 2 * v, 2);
        return at + 2;
    }
    return put_more_decimal(at, v);
}

// A chunk's offset, or an index entry's: each one rises from the last by a
// chunk's size, so the digits above its last four are mostly the last one's.
// Those are kept as text and copied; only the last four are made.
class RisingNumber {
public:
    // Writes v's digits at `at` (room for 20); gives their end.
    char* put(char* at, std::uint64_t v) {
        const std::uint64_t four = v - base_;
        if (four >= 10000) return put_past_base(at, v);
        // The kept digits in one copy of their whole array, then the four.
        std::memcpy(at, high_text_, sizeof high_text_);
        at += high_size_;
        const auto pair = static_cast<std::uint32_t>(four) / 100;
        std::memcpy(at, number_digits::pairs.data() + 2 * pair, 2);
        std::memcpy(at + 2, number_digits::pairs.data() + 2 * (four - pair * 100), 2);
        return at + 4;
    }

private:
    // A v below base_ or past its last four digits: the kept digits are made
    // again where v has five digits or more.
    char* put_past_base(char* at, std::uint64_t v);

    // v less its last four digits, for the v whose upper digits are kept; it
    // starts as that of 10000, whose upper digit is "1".
    std::uint64_t base_ = 10000;
    // base_ / 10000 in digits: at most 16 for a 64-bit v.
    char high_text_[16] = {'1'};
    std::size_t high_size_ = 1;
};

}  // namespace vornelix
