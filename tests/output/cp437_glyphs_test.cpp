#include "output/cp437_glyphs.hpp"

#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

namespace vornelix {
namespace {

// One byte of `charset` in UTF-8, by the C library's converter.
std::string iconv_glyph(const char* charset, unsigned char byte) {
    iconv_t convert = ::iconv_open("UTF-8", charset);
    if (convert == reinterpret_cast<iconv_t>(-1)) return std::string("<no converter for ") + charset + ">";
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char* in_next = in;
    char* out_next = out;
    std::size_t in_left = 1, out_left = sizeof out;
    const std::size_t done = ::iconv(convert, &in_next, &in_left, &out_next, &out_left);
    ::iconv_close(convert);
    if (done == static_cast<std::size_t>(-1)) return "<not converted>";
    return std::string(out, sizeof out - out_left);
}

std::string cp437(unsigned char byte) { return iconv_glyph("IBM437", byte); }

TEST(Cp437Glyphs, HighHalfMatchesTheCLibrary) {
    for (int byte = 0x80; byte <= 0xFF; ++byte)
        EXPECT_EQ(cp437_glyph(static_cast<unsigned char>(byte)), cp437(static_cast<unsigned char>(byte)))
            << "byte " << std::hex << byte;
}

// NUL is the one byte below 20h that the screen shows as an empty cell.
TEST(Cp437Glyphs, AsciiIsItselfAndNulIsAnEmptyCell) {
    for (int byte = 0x20; byte <= 0x7E; ++byte)
        EXPECT_EQ(cp437_glyph(static_cast<unsigned char>(byte)), cp437(static_cast<unsigned char>(byte)))
            << "byte " << std::hex << byte;
    EXPECT_EQ(cp437_glyph(0x00), " ");
}

// Below 20h and at 7Fh the converter gives the control codes themselves,
// where the screen shows the PC's pictures. A picture that another code page
// of the C library holds is taken from there; the others are in no code page
// the C library has, and are given here.
struct Picture {
    unsigned char byte;
    const char* glyph;             // given: no code page holds it
    const char* charset = nullptr;  // else the code page that holds it,
    unsigned char byte_there = 0;   // at this byte
};

constexpr Picture pictures[] = {
    {0x01, "☺"}, {0x02, "☻"}, {0x03, "♥"}, {0x04, "♦"}, {0x05, "♣"}, {0x06, "♠"},
    {0x07, nullptr, "CP1252", 0x95},  // •
    {0x08, "◘"}, {0x09, "○"}, {0x0A, "◙"}, {0x0B, "♂"}, {0x0C, "♀"},
    {0x0D, nullptr, "ISO_6937", 0xD5},  // ♪
    {0x0E, "♫"}, {0x0F, "☼"}, {0x10, "►"}, {0x11, "◄"}, {0x12, "↕"}, {0x13, "‼"},
    {0x14, nullptr, "IBM850", 0xF4},  // ¶
    {0x15, nullptr, "IBM850", 0xF5},  // §
    {0x16, "▬"}, {0x17, "↨"},
    {0x18, nullptr, "ISO_6937", 0xAD},  // ↑
    {0x19, nullptr, "ISO_6937", 0xAF},  // ↓
    {0x1A, nullptr, "ISO_6937", 0xAE},  // →
    {0x1B, nullptr, "ISO_6937", 0xAC},  // ←
    {0x1C, nullptr, "IEC_P27-1", 0xC7},  // ∟
    {0x1D, nullptr, "IEC_P27-1", 0xBC},  // ↔
    {0x1E, "▲"}, {0x1F, "▼"}, {0x7F, "⌂"},
};

TEST(Cp437Glyphs, ControlCodesShowAsPictures) {
    int expected_byte = 0x01;
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(testing::Message() << "byte " << std::hex << int{picture.byte});
        // Every control code once, in order.
        EXPECT_EQ(picture.byte, expected_byte == 0x20 ? 0x7F : expected_byte);
        expected_byte = picture.byte + 1;
        EXPECT_EQ(cp437(picture.byte), std::string(1, static_cast<char>(picture.byte)))
            << "the converter now draws this byte itself";
        const std::string glyph =
            picture.charset ? iconv_glyph(picture.charset, picture.byte_there) : picture.glyph;
        EXPECT_EQ(cp437_glyph(picture.byte), glyph);
    }
    EXPECT_EQ(expected_byte, 0x80) << "a control code without its picture";
}

}  // namespace
}  // namespace vornelix
