/*
 * Checks the UTF-8 text that cp437_glyph gives for each of the 256 byte values. The high half is
 * compared with the C library's converter, printable ASCII with itself, and the control codes and
 * 7Fh with pictures written out here.
 */
#include "runtime/cp437_glyphs.hpp"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

namespace vornelix {
namespace {

// The C library's own code page 437 table, as a second opinion.
std::string iconv_cp437(unsigned char byte) {
    iconv_t convert = ::iconv_open("UTF-8", "IBM437");
    // Failures come back as marked text, so the comparison fails and shows the reason.
    if (convert == reinterpret_cast<iconv_t>(-1)) return "<no IBM437 converter>";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    // iconv moves these pointers and lowers the counts as it goes, so the room left in out tells
    // how long the glyph is, up to three bytes in this code page.
    char* in_next = in;
    char* out_next = out;
    std::size_t in_left = 1, out_left = sizeof out;
    const std::size_t done = ::iconv(convert, &in_next, &in_left, &out_next, &out_left);
    ::iconv_close(convert);
    if (done == static_cast<std::size_t>(-1)) return "<not converted>";
    return std::string(out, sizeof out - out_left);
}

TEST(Cp437Glyphs, HighHalfMatchesTheCLibrary) {
    // The counter is an int because an unsigned char would wrap from FFh to 0 and the loop would
    // not end.
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        EXPECT_EQ(cp437_glyph(static_cast<unsigned char>(byte)),
                  iconv_cp437(static_cast<unsigned char>(byte)))
            << "byte " << std::hex << byte;
}

TEST(Cp437Glyphs, AsciiIsItselfAndNulIsAnEmptyCell) {
    for (int byte = 0x20; byte <= 0x7E; ++byte)
        EXPECT_EQ(cp437_glyph(static_cast<unsigned char>(byte)),
                  std::string(1, static_cast<char>(byte)));
    EXPECT_EQ(cp437_glyph(0x00), " ");
}

// Below 20h and at 7Fh the screen shows pictures, never control codes.
TEST(Cp437Glyphs, ControlCodesShowAsPictures) {
    const char* const low[32] = {" ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙",
                                 "♂", "♀", "♪", "♫", "☼", "►", "◄", "↕", "‼", "¶", "§",
                                 "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼"};
    for (int byte = 0; byte < 32; ++byte)
        EXPECT_EQ(cp437_glyph(static_cast<unsigned char>(byte)), low[byte]) << byte;
    EXPECT_EQ(cp437_glyph(0x7F), "⌂");
}

}  // namespace
}  // namespace vornelix
