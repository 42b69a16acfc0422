// The check that the hostile runs rely on to see a file's byte reach the
// terminal raw: glyphs and line ends pass, anything a terminal would act on
// fails, the bell and every escape sequence included.
#include <gtest/gtest.h>

#include "hostile_run.hpp"

namespace {

TEST(RawByteCheck, GlyphsAndLineEndsPass) {
    for (std::string_view screen :
         {std::string_view(""), std::string_view("CHUNK sig = LIST\r\n"),
          std::string_view("•♂♀∟↔▲▼"), std::string_view("☺ ⌂ ¢ \u00A0")})
        EXPECT_EQ(harness::raw_byte_fault(screen), "") << screen;
}

TEST(RawByteCheck, AnythingATerminalActsOnFails) {
    for (std::string_view screen :
         {std::string_view("\x1b]0;title\a"), std::string_view("\x1b"), std::string_view("ab\x1b["),
          std::string_view("\x1b[H"), std::string_view("\x1b[H\x1b[2J"), std::string_view("\x1b[A"),
          std::string_view("\x1b[80G"), std::string_view("\a"), std::string_view("\x0b"),
          std::string_view("\x1c"), std::string_view("\x1f"),
          std::string_view("\x1b[31m"), std::string_view("\x1b[?25l"), std::string_view("\x1b" "c"),
          std::string_view("\x9b" "2J"), std::string_view("\xc2\x9b"), std::string_view("\x01"),
          std::string_view("\x7f"), std::string_view("\x0c"), std::string_view("\x08"),
          std::string_view("\xe2\x98"), std::string_view("\xff")})
        EXPECT_NE(harness::raw_byte_fault(screen), "")
            << testing::PrintToString(std::string(screen));
}

// A report stopped at the cap may end inside a glyph; only there.
TEST(RawByteCheck, OutputCutAtTheCapMayEndInsideAGlyph) {
    EXPECT_EQ(harness::raw_byte_fault("ab\xe2\x98", true), "");
    for (std::string_view screen :
         {std::string_view("ab\x1b"), std::string_view("ab\x1b["), std::string_view("\xe2\x98z")})
        EXPECT_NE(harness::raw_byte_fault(screen, true), "") << screen;
}

}  // namespace
