#include "runtime/console_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "runtime/byte_sink.hpp"

namespace vornelix {
namespace {

struct Drawn {
    std::string bytes;  // what the terminal receives after the lead
    int columns_used;
};

// An item drawn on a terminal of `width` columns, `lead` glyphs into the line.
Drawn draw_at(int width, int lead, Text item) {
    StringSink sink;
    int used = 0;
    {
        OutputBuffer buffer(sink);
        ConsoleWriter writer(buffer, width);
        writer.write_item(std::string(static_cast<std::size_t>(lead), '.'));
        writer.write_item(item);
        used = writer.columns_used();
    }
    return {sink.bytes().substr(static_cast<std::size_t>(lead)), used};
}

TEST(ConsoleWriter, ByteTable) {
    struct Case {
        int width, lead;
        std::string item;
        std::string shown;
        int columns_used_after;
    };
    using namespace std::string_literals;
    const Case cases[] = {
        {80, 0, "AVI ", "AVI ", 4},
        {80, 0, "\0\0\0\0"s, "    ", 4},                       // NUL: an empty cell
        {80, 0, "\x01\x02\x1b\x7f", "☺☻←⌂", 4},                  // glyphs, ESC too
        {80, 0, "\x80\xe1\xfe", "Çß■", 3},
        {80, 0, "\x08\x0e\x1a", "◘♫→", 3},
        {80, 3, "\a", "\a", 3},                                   // BEL: cursor stays
        {80, 0, "\t", "        ", 8},                             // TAB: blanks to 9
        {80, 7, "\t", " ", 8},                                    // at least one blank
        {80, 8, "\t", "        ", 16},
        {80, 3, "\r", "\r\n", 0},                                 // CR, LF: new line
        {80, 3, "\n", "\r\n", 0},
        {80, 3, "\v", "\x1b[H", 0},                               // 0Bh: home
        {80, 3, "\f", "\x1b[H\x1b[2J", 0},                        // 0Ch: clear, home
        {80, 3, "\x1c", "\x1b[C", 4},                             // right
        {80, 3, "\x1d", "\x1b[D", 2},                             // left
        {80, 0, "\x1d", "", 0},                                   // not left of column 1
        {80, 3, "\x1e", "\x1b[A", 3},                             // up
        {80, 3, "\x1f", "\x1b[B", 3},                             // down
        {4, 2, "\x1c", "\x1b[C", 3},                              // right, into column W
        {4, 3, "\x1c", "", 3},                                     // not right of column W
        {4, 4, "\x1c", "\x1b[4G", 3},                             // pending wrap: stays in W
        {4, 4, "\x1d", "\x1b[4G\x1b[D", 2},
        {4, 4, "\x1e", "\x1b[4G\x1b[A", 3},
        {8, 7, "ab", "a\r\nb", 1},                                // glyph after W: new line
        {8, 8, "\r", "\r\n", 0},                                  // W glyphs, line end: one row
        {80, 78, "\t", "  ", 80},                                 // TAB to the stop at W + 1
        {6, 0, "\t", "      ", 6},                                // narrower than a stop: ends at W
    };
    for (const Case& c : cases) {
        const Drawn d = draw_at(c.width, c.lead, c.item);
        EXPECT_EQ(d.bytes, c.shown) << "W=" << c.width << " lead " << c.lead << " item of "
                                    << c.item.size() << " bytes";
        EXPECT_EQ(d.columns_used, c.columns_used_after)
            << "W=" << c.width << " lead " << c.lead << " item of " << c.item.size() << " bytes";
    }
}

TEST(ConsoleWriter, LineOfExactlyWThenLineEndLeavesNoEmptyRow) {
    StringSink sink;
    {
        OutputBuffer buffer(sink);
        ConsoleWriter writer(buffer, 5);
        writer.write_item("abcde");
        EXPECT_EQ(writer.columns_used(), 5);  // wrap pending
        writer.line_end();
        writer.write_item("f");
    }
    EXPECT_EQ(sink.bytes(), "abcde\r\nf");
}

TEST(ConsoleWriter, ErrorReportTextIsWrittenAsItIs) {
    StringSink sink;
    {
        OutputBuffer buffer(sink);
        ConsoleWriter writer(buffer, 80);
        writer.write_item("abc");
        writer.write_system("\r\nOverflow\r\n");
        EXPECT_EQ(writer.columns_used(), 0);
    }
    EXPECT_EQ(sink.bytes(), "abc\r\nOverflow\r\n");
}

}  // namespace
}  // namespace vornelix
