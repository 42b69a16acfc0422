/*
 * Tables of values with the exact text expected for each pin down how a 32-bit integer prints in
 * signed decimal and in hexadecimal.
 */
#include "core/number_form.hpp"

#include <gtest/gtest.h>

namespace vornelix {
namespace {

TEST(NumberText, SignDigitsAndTrailingBlank) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    // A blank stands where the minus sign would, so 0 takes three characters and the lowest value
    // twelve.
    for (const Case& c : {Case{0, " 0 "}, Case{66666, " 66666 "}, Case{-1, "-1 "},
                          Case{-32768, "-32768 "}, Case{2147483647, " 2147483647 "},
                          Case{-2147483647 - 1, "-2147483648 "}})
        EXPECT_EQ(number_text(c.value).text(), c.text) << c.value;
}

TEST(HexText, UpperCaseNoLeadingZeros) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    // Negative values print as their 32-bit two's-complement pattern.
    for (const Case& c : {Case{0, "0"}, Case{16, "10"}, Case{255, "FF"}, Case{272, "110"},
                          Case{2320, "910"}, Case{-1, "FFFFFFFF"},
                          Case{-2147483647 - 1, "80000000"}})
        EXPECT_EQ(hex_text(c.value).text(), c.text) << c.value;
}

}  // namespace
}  // namespace vornelix
