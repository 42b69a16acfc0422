// The report engine's endings in-process: a break, a pause and a want of
// memory that come at one exact step of the report, and what the output holds
// when run_report returns.
#include "report/run_report.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <new>
#include <string>
#include <unistd.h>

#include "fifo_input.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"
#include "output/byte_sink.hpp"
#include "output/redirected_writer.hpp"
#include "core/run_time_error.hpp"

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
    const Ending ending = run_report(input, run.out, run.keys);
    EXPECT_EQ(exit_status(ending), 130);
    EXPECT_TRUE(run.sink.bytes().ends_with("CHUNK sig = big , length =  2147483647 \r\n*Break*"))
        << run.sink.bytes();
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
    const Ending ending = run_report(input, run.out, run.keys);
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
    const Ending ending = run_report(input, run.out, run.keys);
    EXPECT_EQ(ending.reason, EndingReason::run_time_error);
    EXPECT_EQ(exit_status(ending), 7);
    EXPECT_EQ(run.sink.bytes(),
              "\r\nOut of memory in line No line number in module VORNELIX at address "
              "0000:0000\r\n");
}

}  // namespace
}  // namespace vornelix
