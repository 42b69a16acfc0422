/*
 * The tests drive ReportOutput at the edge of a line and compare the exact bytes that come out,
 * line ends included. An item passes from ReportOutput through a line writer, which keeps the
 * column count, and an OutputBuffer into a StringSink. The sink is read after the inner block has
 * closed, because the buffer may hold bytes back until it is destroyed.
 */
#include "output/report_output.hpp"

#include <gtest/gtest.h>

#include <string>

#include "output/byte_sink.hpp"
#include "output/console_writer.hpp"
#include "output/redirected_writer.hpp"

namespace vornelix {
namespace {

// Redirected output of a line started with `lead` columns, then one item.
std::string redirected_after(int width, int lead, void (*put)(ReportOutput&)) {
    StringSink sink;
    {
        OutputBuffer buffer(sink);
        RedirectedWriter writer(buffer);
        ReportOutput out(writer, width);
        // At column 0 even a lead wider than the line is written with no line end before it; that
        // is how 11 columns come to be used at width 10.
        out.put_text(std::string(static_cast<std::size_t>(lead), '.'));
        put(out);
    }
    // Since the dots bring no line end of their own, cutting `lead` bytes leaves just what the
    // item added.
    return sink.bytes().substr(static_cast<std::size_t>(lead));
}

TEST(FitRule, ItemStartsANewLineOnlyWhenItDoesNotFit) {
    struct Case {
        const char* what;
        int width, lead;
        void (*put)(ReportOutput&);
        std::string written;
    };
    // An item fits when columns used plus its length is at most the width: 70 + 12 = 82 breaks at
    // 80, 68 + 12 = 80 does not. The empty line at 11 of 10 gets one line end from this rule and a
    // second from put_line itself. At width 300, 1 + 256 would fit by the sum, yet 256 bytes still
    // break.
    const Case cases[] = {
        {"12-char number, 70 used of 80", 80, 70,
         [](ReportOutput& o) { o.put_long(-2147483647 - 1); }, "\r\n-2147483648 "},
        {"12-char number, 68 used of 80: fills the line", 80, 68,
         [](ReportOutput& o) { o.put_long(2147483647); }, " 2147483647 "},
        {"number with a line end", 80, 0,
         [](ReportOutput& o) { o.put_long(66666, LineEnd::end_line); }, " 66666 \r\n"},
        {"INTEGER widened with its sign", 80, 0,
         [](ReportOutput& o) { o.put_integer(-32768, LineEnd::end_line); }, "-32768 \r\n"},
        {"RIFF line at W=40 breaks before the 10-char item", 40, 32,
         [](ReportOutput& o) { o.put_text(", Chunk = "); }, "\r\n, Chunk = "},
        {"item of exactly what is left", 40, 30,
         [](ReportOutput& o) { o.put_text(", Chunk = "); }, ", Chunk = "},
        {"item longer than W at line start: written whole", 10, 0,
         [](ReportOutput& o) { o.put_text("CHUNK sig = "); }, "CHUNK sig = "},
        {"item longer than W mid-line: new line, then whole", 10, 2,
         [](ReportOutput& o) { o.put_text("CHUNK sig = "); }, "\r\nCHUNK sig = "},
        {"empty text fits while u <= W", 10, 10,
         [](ReportOutput& o) { o.put_text(""); }, ""},
        {"empty text with u above W: a line end", 10, 11,
         [](ReportOutput& o) { o.put_text(""); }, "\r\n"},
        {"empty line with u above W: two line ends", 10, 11,
         [](ReportOutput& o) { o.put_line(""); }, "\r\n\r\n"},
        {"empty line at line start: just the line end", 80, 0,
         [](ReportOutput& o) { o.put_line(""); }, "\r\n"},
        {"256 bytes never fit: new line when u > 0", 300, 1,
         [](ReportOutput& o) { o.put_text(std::string(256, 'x')); }, "\r\n" + std::string(256, 'x')},
        {"256 bytes at line start: written whole", 300, 0,
         [](ReportOutput& o) { o.put_text(std::string(256, 'x')); }, std::string(256, 'x')},
        {"255 bytes fit in a wide line", 300, 1,
         [](ReportOutput& o) { o.put_text(std::string(255, 'x')); }, std::string(255, 'x')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(redirected_after(c.width, c.lead, c.put), c.written) << c.what;
}

// On the console u is W while a wrap is pending: the next item starts the new
// line once, with no empty row.
TEST(FitRule, ConsolePendingWrapCountsAsFullLine) {
    StringSink sink;
    {
        OutputBuffer buffer(sink);
        // Writer and output must be given the same width, or the console would wrap at another
        // column than the one the fit rule counts against.
        ConsoleWriter writer(buffer, 8);
        ReportOutput out(writer, 8);
        out.put_text("abcdefgh");
        EXPECT_EQ(writer.columns_used(), 8);
        out.put_text("x");
        out.put_line("");
    }
    // The x fails the fit, 8 + 1 > 8, yet one CR LF separates the rows.
    EXPECT_EQ(sink.bytes(), "abcdefgh\r\nx\r\n");
}

}  // namespace
}  // namespace vornelix
