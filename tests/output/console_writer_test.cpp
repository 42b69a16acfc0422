#include "output/console_writer.hpp"

#include <gtest/gtest.h>

#include <string>

#include "output/output_buffer.hpp"
#include "string_sink.hpp"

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
        {80, 0, "\t", "        ", 8},                             // TAB: blanks to 9
        {80, 7, "\t", " ", 8},                                    // at least one blank
        {80, 8, "\t", "        ", 16},
        {80, 3, "\r", "\r\n", 0},                                 // CR, LF: new line
        {80, 3, "\n", "\r\n", 0},
        // Bell, 0Bh, 0Ch and the cursor bytes are glyphs like any other.
        {80, 3, "\a\v\f\x1c\x1d\x1e\x1f", "•♂♀∟↔▲▼", 10},
        {4, 3, "\f\x1e", "♀\r\n▲", 1},                            // with the pending wrap
        {4, 4, "\a", "\r\n•", 1},
        {8, 7, "ab", "a\r\nb", 1},                                // glyph after W: new line
        {8, 8, "\r", "\r\n", 0},                                  // W glyphs, line end: one row
        {80, 78, "\t", "  ", 80},                                 // TAB to the stop at W + 1
        {6, 0, "\t", "      ", 6},                                // narrower than a stop: ends at W
        {10, 9, "\t", " \r\n        ", 8},                        // no stop at W + 1: on to 9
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

// After the ending's last text the cursor is at column 1 of a new line.
TEST(ConsoleWriter, EndOpenLineLeavesTheCursorAtTheStartOfALine) {
    struct Case {
        std::string item, system;  // written before the ending's line end
        std::string shown;
    };
    const Case cases[] = {
        {"", "*Break*", "*Break*\r\n"},
        {"", "\r\nOverflow\r\n", "\r\nOverflow\r\n"},  // already there: nothing more
        {"abcde", "", "abcde\r\n"},                      // a pending wrap
        {"", "", ""},
    };
    for (const Case& c : cases) {
        StringSink sink;
        {
            OutputBuffer buffer(sink);
            ConsoleWriter writer(buffer, 5);
            writer.write_item(c.item);
            writer.write_system(c.system);
            writer.end_open_line();
            EXPECT_EQ(writer.columns_used(), 0);
        }
        EXPECT_EQ(sink.bytes(), c.shown);
    }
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
