#include "output/report_output.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "output/output_buffer.hpp"
#include "output/console_writer.hpp"
#include "output/output_failure.hpp"
#include "output/redirected_writer.hpp"
#include "core/run_time_error.hpp"
#include "integer_put.hpp"
#include "string_sink.hpp"

namespace vornelix {
namespace {

// Redirected output of a line started with `lead` columns, then one item.
std::string redirected_after(int width, int lead, void (*put)(ReportOutput&)) {
    StringSink sink;
    {
        OutputBuffer buffer(sink);
        RedirectedWriter writer(buffer);
        ReportOutput out(writer, width);
        out.put(std::string(static_cast<std::size_t>(lead), '.'));
        put(out);
    }
    return sink.bytes().substr(static_cast<std::size_t>(lead));
}

TEST(FitRule, ItemStartsANewLineOnlyWhenItDoesNotFit) {
    struct Case {
        const char* what;
        int width, lead;
        void (*put)(ReportOutput&);
        std::string written;
    };
    const Case cases[] = {
        {"12-char number, 70 used of 80", 80, 70,
         [](ReportOutput& o) { o.put(-2147483647 - 1); }, "\r\n-2147483648 "},
        {"12-char number, 68 used of 80: fills the line", 80, 68,
         [](ReportOutput& o) { o.put(2147483647); }, " 2147483647 "},
        {"number with a line end", 80, 0,
         [](ReportOutput& o) {
             o.put(66666);
             o.end_line();
         },
         " 66666 \r\n"},
        {"INTEGER widened with its sign", 80, 0,
         [](ReportOutput& o) {
             put_integer(o, -32768);
             o.end_line();
         },
         "-32768 \r\n"},
        {"RIFF line at W=40 breaks before the 10-char item", 40, 32,
         [](ReportOutput& o) { o.put(", Chunk = "); }, "\r\n, Chunk = "},
        {"item of exactly what is left", 40, 30,
         [](ReportOutput& o) { o.put(", Chunk = "); }, ", Chunk = "},
        {"item longer than W at line start: written whole", 10, 0,
         [](ReportOutput& o) { o.put("CHUNK sig = "); }, "CHUNK sig = "},
        {"item longer than W mid-line: new line, then whole", 10, 2,
         [](ReportOutput& o) { o.put("CHUNK sig = "); }, "\r\nCHUNK sig = "},
        {"empty text fits while u <= W", 10, 10,
         [](ReportOutput& o) { o.put(""); }, ""},
        {"empty text with u above W: a line end", 10, 11,
         [](ReportOutput& o) { o.put(""); }, "\r\n"},
        {"empty item ending a line with u above W: two line ends", 10, 11,
         [](ReportOutput& o) {
             o.put("");
             o.end_line();
         },
         "\r\n\r\n"},
        {"empty line at line start: just the line end", 80, 0,
         [](ReportOutput& o) { o.end_line(); }, "\r\n"},
        {"256 bytes never fit: new line when u > 0", 300, 1,
         [](ReportOutput& o) { o.put(std::string(256, 'x')); }, "\r\n" + std::string(256, 'x')},
        {"256 bytes at line start: written whole", 300, 0,
         [](ReportOutput& o) { o.put(std::string(256, 'x')); }, std::string(256, 'x')},
        {"255 bytes fit in a wide line", 300, 1,
         [](ReportOutput& o) { o.put(std::string(255, 'x')); }, std::string(255, 'x')},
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
        ConsoleWriter writer(buffer, 8);
        ReportOutput out(writer, 8);
        out.put("abcdefgh");
        EXPECT_EQ(writer.columns_used(), 8);
        out.put("x");
        out.end_line();
    }
    EXPECT_EQ(sink.bytes(), "abcdefgh\r\nx\r\n");
}

// Keeps every block the buffer hands on; or fails every write, as a full disk.
class RecordingSink final : public ByteSink {
public:
    explicit RecordingSink(bool full) : full_(full) {}
    void write(Text bytes) override {
        if (full_) throw DeviceFailure{error::disk_full};
        blocks.emplace_back(bytes);
    }
    std::vector<std::string> blocks;

private:
    bool full_;
};

struct Outcome {
    std::vector<std::string> blocks;       // where the buffer drained, and what it held
    unsigned error_line = 0, error_column = 0;  // the put that met the full disk
    bool operator==(const Outcome&) const = default;
};

// Lines as the report writes them: labels, ids, numbers of every width.
void report_lines(ReportOutput& out) {
    out.put("Stream offset ---------- ");
    out.put(1234567);
    out.end_line();
    out.put("CHUNK sig = ");
    out.put(Text("00db"));
    out.put(", length = ");
    out.put(-2147483647 - 1);
    out.end_line();
    out.end_line();
    out.put("RIFF data = ");
    out.put(0);
    out.put("Time delay between frames");
    out.put(-66666);
    out.end_line();
    out.put(Text("a\tb\0"));
    out.put(Text("AVI "));
    out.end_line();
    put_integer(out, -32768);
    out.end_line();
    out.put("Stepping over uncompressed image data");
    out.end_line();
}

// Those lines after `held` bytes already in the buffer and `lead` columns
// used, whole lines written straight where they can be (`direct`), or every
// line item by item.
Outcome report_lines_after(bool direct, int width, std::size_t held, int lead, bool full) {
    RecordingSink sink(full);
    Outcome outcome;
    {
        auto buffer = std::make_unique<OutputBuffer>(sink);
        RedirectedWriter writer(*buffer, direct ? LineCommit::whole_when_plain
                                                : LineCommit::item_by_item);
        ReportOutput out(writer, width);
        buffer->put(std::string(held, '#'));
        try {
            out.put(std::string(static_cast<std::size_t>(lead), '.'));
            report_lines(out);
            out.flush();
        } catch (const RunTimeError& failure) {
            outcome.error_line = failure.where.line();
            outcome.error_column = failure.where.column();
        }
    }
    outcome.blocks = sink.blocks;
    return outcome;
}

// A redirected report writes a line or an item in one piece when it fits on
// the line and in the buffer. The bytes, the places where the buffer drains
// and the put at which a full disk is met are those of the general way, at
// every column around the line's end and every fill around the buffer's end.
TEST(FitRule, WholeLinesInOnePieceWriteWhatTheItemsWould) {
    struct Case {
        int width;
        std::size_t held;
        int lead;
    };
    std::vector<Case> cases;
    for (int width : {40, 80})
        for (int lead = 0; lead <= width + 2; ++lead) cases.push_back({width, 0, lead});
    for (std::size_t left = 0; left <= 240; ++left)
        for (int lead : {0, 13}) cases.push_back({80, OutputBuffer::capacity - left, lead});
    for (const Case& c : cases)
        for (bool full : {false, true}) {
            const Outcome direct = report_lines_after(true, c.width, c.held, c.lead, full);
            const Outcome general = report_lines_after(false, c.width, c.held, c.lead, full);
            ASSERT_EQ(direct, general) << "width " << c.width << ", " << c.held << " held, "
                                       << c.lead << " columns used"
                                       << (full ? ", disk full" : "");
            if (full) {
                ASSERT_NE(direct.error_line, 0u);
            }
        }
}

// A line whose first item holds a byte the table acts on goes item by item,
// also where the line's start asks the writer for room: the first line of
// the output, and the first after the room was given up (a flush, the
// ending's own bytes).
TEST(FitRule, FirstItemWithATableByteGoesItemByItem) {
    const auto written = [](LineCommit commit, Text first, int before) {
        StringSink sink;
        {
            OutputBuffer buffer(sink);
            RedirectedWriter writer(buffer, commit);
            ReportOutput out(writer, 80);
            if (before == 1) {
                out.put("line");
                out.end_line();
                out.flush();
            } else if (before == 2) {
                out.write_system("*Break*\r\n");
            }
            ReportOutput::Line line(out);
            line.put(first);
            line.put("CHUNK sig = ");
            line.end();
            out.put(first);
            out.end_line();
            out.flush();
        }
        return sink.bytes();
    };
    for (const Text first : {Text("\tid"), Text("a\rb"), Text("a\0b", 3), Text("\0", 1)})
        for (int before : {0, 1, 2}) {
            const std::string whole = written(LineCommit::whole_when_plain, first, before);
            EXPECT_EQ(whole, written(LineCommit::item_by_item, first, before))
                << "first item of " << first.size() << " bytes, case " << before;
            EXPECT_EQ(whole.find('\0'), std::string::npos);
        }
}

// A labelled number meets a full disk at the piece that drains the buffer: the
// label at the label's site, the number at the value's, the line end after it
// at the line end's.
TEST(FitRule, LabelledNumberFailsAtThePieceThatDrainsTheBuffer) {
    constexpr Label label = "Stream offset ---------- ";  // 25 bytes, then " 1234567 " and CR LF
    const CallSite label_site = CallSite::current();
    const CallSite value_site = CallSite::current();
    const CallSite end_site = CallSite::current();
    struct Case {
        std::size_t room;  // free bytes in the buffer before the line
        const CallSite* failing;  // null: the whole line is held
    };
    for (const Case& c : {Case{24, &label_site}, Case{25, &value_site}, Case{33, &value_site},
                          Case{34, &end_site}, Case{36, nullptr}})
        for (bool direct : {true, false}) {
            RecordingSink sink(true);
            auto buffer = std::make_unique<OutputBuffer>(sink);
            RedirectedWriter writer(*buffer, direct ? LineCommit::whole_when_plain
                                                    : LineCommit::item_by_item);
            ReportOutput out(writer, 80);
            buffer->put(std::string(OutputBuffer::capacity - c.room, '#'));
            const CallSite* failed = nullptr;
            try {
                out.put(label, label_site);
                out.put(1234567, value_site);
                out.end_line(end_site);
            } catch (const RunTimeError& failure) {
                static const CallSite elsewhere = CallSite::current();
                const unsigned line = failure.where.line();
                failed = line == label_site.line()   ? &label_site
                         : line == value_site.line() ? &value_site
                         : line == end_site.line()   ? &end_site
                                                     : &elsewhere;
                EXPECT_EQ(failure.number, error::disk_full);
            }
            EXPECT_EQ(failed, c.failing) << c.room << " bytes free" << (direct ? "" : ", general way");
        }
}

}  // namespace
}  // namespace vornelix
