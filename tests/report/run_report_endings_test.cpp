// The report engine's endings in-process: a break, a pause and a want of
// memory that come at one exact step of the report, and what the output holds
// when run_report returns.
#include "report/run_report.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <unistd.h>

#include "fifo_input.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"
#include "output/output_buffer.hpp"
#include "output/redirected_writer.hpp"
#include "core/run_time_error.hpp"
#include "string_sink.hpp"

namespace vornelix {
namespace {

// The redirected writer, with the test told of every item and every flush:
// the moments at which it plays the user's part.
class WatchedWriter final : public LineWriter {
public:
    explicit WatchedWriter(OutputBuffer& out) : inner_(out) {}
    std::function<void(Text)> on_item = [](Text) {};
    std::function<void()> on_flush = [] {};

    int columns_used() const override { return inner_.columns_used(); }
    void write_item(Text bytes) override {
        inner_.write_item(bytes);
        on_item(bytes);
    }
    void line_end() override { inner_.line_end(); }
    void write_system(Text bytes) override { inner_.write_system(bytes); }
    void flush() override {
        inner_.flush();
        on_flush();
    }

private:
    RedirectedWriter inner_;
};

struct EngineRun {
    StringSink sink;
    OutputBuffer buffer{sink};
    WatchedWriter writer{buffer};
    ReportOutput out{writer, 80};
    BreakWatch keys;
};

// A break that arrives while the chunk line is written, for a chunk whose next
// position overflows: the break is acted on first.
TEST(RunReportEnding, BreakDuringTheChunkLineComesBeforeItsOverflow) {
    EngineRun run;
    run.writer.on_item = [&run](Text item) {
        if (item == Text(" 2147483647 ")) run.keys.post({.break_run = true});
    };
    const ReportInput input = harness::memory_input(riff::file(riff::chunk("big ", "abcd", 2147483647)));
    const Ending ending = harness::run_report_in_own_session(input, run.out, run.keys);
    EXPECT_EQ(exit_status(ending), 130);
    EXPECT_TRUE(run.sink.bytes().ends_with("CHUNK sig = big , length =  2147483647 \r\n*Break*"))
        << run.sink.bytes();
}

// A chunk body is read whole when the input holds it, yet each of its fields'
// lines is a step of its own: a break that arrives while one field's line is
// written lands right after that line, before the next field's.
TEST(RunReportEnding, BreakInABodyLandsAfterTheFieldLineItCameIn) {
    const struct {
        const char* what;
        std::string file;
        Text item;  // the break arrives as this item is written
    } cases[] = {
        {"index, first field", riff::file(riff::idx1({{"00db", 0x10, 4, 24}, {"01db", 0, 36, 8}})),
         "Stream ID -------------- "},
        {"index, second field", riff::file(riff::idx1({{"00db", 0x10, 4, 24}})),
         "Stream data  ----------- "},
        {"index, last field", riff::file(riff::idx1({{"00db", 0x10, 4, 24}})),
         "Stream length ---------- "},
        {"main header, second field", riff::file(riff::avih({})), "AVI data rate ---------- "},
        {"stream header, third field", riff::file(riff::strh({})), "Flags ------------------ H"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ReportInput input = harness::memory_input(c.file);
        EngineRun whole;
        ASSERT_EQ(exit_status(harness::run_report_in_own_session(input, whole.out, whole.keys)), 0);
        const std::string& report = whole.sink.bytes();
        const std::size_t line_end = report.find("\r\n", report.find(c.item));
        ASSERT_NE(line_end, std::string::npos);

        EngineRun run;
        run.writer.on_item = [&run, &c](Text item) {
            if (item == c.item) run.keys.post({.break_run = true});
        };
        EXPECT_EQ(exit_status(harness::run_report_in_own_session(input, run.out, run.keys)), 130);
        EXPECT_EQ(run.sink.bytes(), report.substr(0, line_end + 2) + "*Break*");
    }
}

// The output fails at the first flush after it is told to, and takes
// every write after that one.
class FailOnceSink final : public ByteSink {
public:
    bool fail_next = false;
    void write(Text bytes) override {
        if (std::exchange(fail_next, false)) throw DeviceFailure{error::disk_full};
        bytes_.append(bytes);
    }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// A pause whose flush meets a full disk fails at the step it is acted on. In
// a body read whole, a later field's step is still located where the body's
// fields are read, as the first field's is.
TEST(RunReportEnding, PauseFailingInABodyIsLocatedAtTheBodysRead) {
    const ReportInput input =
        harness::memory_input(riff::file(riff::idx1({{"00db", 0x10, 4, 24}, {"01db", 0, 36, 8}})));
    // The pause comes as `trigger` is written, the `count`th time.
    auto error_report_for = [&input](Text trigger, int count) {
        FailOnceSink sink;
        OutputBuffer buffer{sink};
        WatchedWriter writer{buffer};
        ReportOutput out{writer, 80};
        BreakWatch keys;
        int seen = 0;
        writer.on_item = [&](Text item) {
            if (item == trigger && ++seen == count) {
                sink.fail_next = true;
                keys.post({.pause = true});
            }
        };
        EXPECT_EQ(exit_status(harness::run_report_in_own_session(input, out, keys)), 61);
        return sink.bytes();
    };
    // At the second entry's first field (the pause comes in the blank line
    // after the first entry; the report's opening lines are two more).
    const std::string at_first_field = error_report_for("", 4);
    // At the first entry's second field.
    const std::string at_second_field = error_report_for("Stream ID -------------- ", 1);
    ASSERT_TRUE(at_first_field.starts_with("\r\nDisk full")) << at_first_field;
    EXPECT_EQ(at_second_field, at_first_field);
}

// Stepping over a colour table read from a FIFO: a pause that arrives while
// the skip waits for its next entry stops the skip at its next entry, and a
// break then ends the run there, before anything after the table is reported.
// (The FIFO itself may be read ahead of the skip, so what is left in it says
// nothing.)
TEST(RunReportEnding, PauseAndBreakInAColourTableSkipStopTheReading) {
    std::string table;
    for (int entry = 0; entry < 256; ++entry) table += riff::le32(0x01000000 + entry);
    const std::string whole =
        riff::file(riff::strf({.bit_count = 8, .colours_used = 256}, table) +
                   riff::chunk("JUNK", "abcd"));
    const std::size_t first_entry_end = 12 + 8 + 40 + 4;
    harness::TempDir dir;
    harness::FifoInput fifo(dir, "FEED.AVI");
    fifo.feed(whole.substr(0, first_entry_end));

    EngineRun run;
    bool in_table = false;
    int requests_made = 0;
    run.writer.on_item = [&](Text item) {
        if (item == Text("Colours important ------ ")) in_table = true;
    };
    // A flush after the format's last line comes as the skip waits for the
    // second entry; the next is the pause's own, before it waits.
    run.writer.on_flush = [&] {
        if (!in_table) return;
        if (requests_made == 0) {
            fifo.feed(whole.substr(first_entry_end));
            run.keys.post({.pause = true});
        } else if (requests_made == 1) {
            run.keys.post({.break_run = true});
        }
        ++requests_made;
    };
    const ReportInput input{file_name_from_tail(dir.path() + "/FEED.AVI")};
    const Ending ending = harness::run_report_in_own_session(input, run.out, run.keys);
    EXPECT_EQ(exit_status(ending), 130);
    EXPECT_TRUE(run.sink.bytes().ends_with("Colours important ------  0 \r\n*Break*"))
        << run.sink.bytes();

    // Nothing after the table was reported: the walk never reached the JUNK chunk.
    EXPECT_EQ(run.sink.bytes().find("JUNK"), std::string::npos) << run.sink.bytes();
}

// No memory while the file is opened: the error report of "Out of memory" at
// 0000:0000 is all the output, and it is out when run_report returns.
TEST(RunReportEnding, OutOfMemoryWhileOpeningIsError7AtItsOwnLocation) {
    EngineRun run;
    const ReportInput input{file_name_from_tail("input.avi"),
                            [](const FileName&, CallSite, BreakWatch&) -> BinaryFile {
                                throw std::bad_alloc();
                            }};
    const Ending ending = harness::run_report_in_own_session(input, run.out, run.keys);
    EXPECT_EQ(ending.reason, EndingReason::run_time_error);
    EXPECT_EQ(exit_status(ending), 7);
    EXPECT_EQ(run.sink.bytes(),
              "\r\nOut of memory in line No line number in module VORNELIX at address "
              "0000:0000\r\n");
}

}  // namespace
}  // namespace vornelix
