#include "core/number_form.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vornelix {
namespace {

TEST(NumberText, SignDigitsAndTrailingBlank) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    for (const Case& c : {Case{0, " 0 "}, Case{66666, " 66666 "}, Case{-1, "-1 "},
                          Case{-32768, "-32768 "}, Case{2147483647, " 2147483647 "},
                          Case{-2147483647 - 1, "-2147483648 "}})
        EXPECT_EQ(number_text(c.value).text(), c.text) << c.value;
}

// The digit count is worked out before the digits: every value on either side
// of a power of ten, of both signs, against the standard library's digits.
TEST(NumberText, EveryDigitCountAtItsEdges) {
    std::vector<std::int64_t> values = {0, 1, 2147483647, -2147483648LL};
    for (std::int64_t power = 10; power <= 1000000000; power *= 10)
        for (std::int64_t value : {power - 1, power, power + 1}) {
            values.push_back(value);
            values.push_back(-value);
        }
    for (std::int64_t value : values) {
        const std::string expected = (value < 0 ? "-" : " ") + std::to_string(std::llabs(value)) + " ";
        const auto v = static_cast<std::int32_t>(value);
        EXPECT_EQ(number_text(v).text(), expected) << value;
        // Written in place only where the whole text has room: one byte
        // less writes nothing.
        const auto size = static_cast<std::ptrdiff_t>(expected.size());
        char place[16];
        std::memset(place, '#', sizeof place);
        EXPECT_EQ(render_number_text_within(v, place, size - 1), 0u) << value;
        EXPECT_EQ(std::string(place, sizeof place), std::string(sizeof place, '#')) << value;
        EXPECT_EQ(render_number_text_within(v, place, size), expected.size()) << value;
        EXPECT_EQ(std::string(place, expected.size()), expected) << value;
    }
}

TEST(HexText, UpperCaseNoLeadingZeros) {
    struct Case {
        std::int32_t value;
        const char* text;
    };
    for (const Case& c : {Case{0, "0"}, Case{16, "10"}, Case{255, "FF"}, Case{272, "110"},
                          Case{2320, "910"}, Case{-1, "FFFFFFFF"},
                          Case{-2147483647 - 1, "80000000"}})
        EXPECT_EQ(hex_text(c.value).text(), c.text) << c.value;
}

}  // namespace
}  // namespace vornelix
