// A redirected report writes its lines straight into the output buffer where
// nothing can act on them. These files hold thousands of frames and index
// entries, so that the read-ahead window and the output buffer both run out
// in the middle of chunks and entries, and the same report must come out as
// item by item: the same bytes, the same ending. Requests that arrive while
// lines go straight are acted on between two steps, as anywhere else.
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/ending.hpp"
#include "engine_run.hpp"
#include "hostile_run.hpp"
#include "keys/break_watch.hpp"
#include "output/redirected_writer.hpp"
#include "report/report_session.hpp"
#include "riff_builder.hpp"
#include "string_sink.hpp"

namespace {

using riff::chunk;
using riff::concat;
using riff::file;
using riff::le32;

// Frames of 1 to 7 bytes (odd ones with their pad byte), filler and frames of
// the second stream among them, then an index; one id in `odd_one_every` is
// made of bytes the byte table treats apart.
std::string many_chunks(int frames, int odd_one_every) {
    std::string movi;
    std::string index;
    for (int i = 0; i < frames; ++i) {
        const bool odd_one = i % odd_one_every == odd_one_every - 1;
        const std::string id = odd_one ? std::string("0\t\r\0", 4) : i % 5 == 3 ? "JUNK"
                               : i % 3 == 1                         ? "01db"
                                                                    : "00db";
        movi += chunk(id, std::string(static_cast<std::size_t>(1 + i % 7), '\x55'));
        index += concat({id, le32(i % 2 ? 0x10 : 0), le32(4 + 12 * i), le32(-i)});
    }
    return file(riff::list("movi", movi) + chunk("idx1", index));
}

struct Case {
    const char* name;
    std::string bytes;
};

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"frames and entries", many_chunks(20000, 1000000)},
        {"a control id now and then", many_chunks(20000, 997)},
        {"every id a control id", many_chunks(3000, 1)},
        // The index runs past the file's end: its last whole entry ends the walk.
        {"index past the end", file(chunk("00db", "abcd") +
                                    concat({"idx1", le32(16 * 5000)}) +
                                    std::string(16 * 3000 + 5, '\x31'))},
        // A frame whose length takes the walk back to itself ends it.
        {"frame that steps back", file(std::string(40000, '\0') + chunk("00db", "", -8))},
        {"frame whose next position overflows",
         file(chunk("00db", "ab") + chunk("01db", "", 2147483647))},
        {"frame before the file's start", file(chunk("00db", "ab") + chunk("00db", "", -100))},
    };
    return all;
}

// Narrower than a chunk line (39 columns) or an index line (37), the fit rule
// acts and those lines go item by item.
TEST(InPlace, ReportIsTheOneWrittenItemByItem) {
    for (const Case& c : cases()) {
        for (int width : {80, 39, 38, 37, 12}) {
            const harness::HostileRun item_by_item =
                harness::run_hostile(c.bytes, harness::WriterKind::redirected, width);
            ASSERT_FALSE(item_by_item.capped) << c.name;
            for (std::size_t drain : {std::size_t{4096}, std::size_t{0}}) {
                const harness::HostileRun in_place =
                    harness::run_in_place(c.bytes, width, harness::hostile_output_cap, drain);
                EXPECT_EQ(harness::in_place_fault(item_by_item, in_place), "")
                    << c.name << ", width " << width << ", drain " << drain;
            }
        }
    }
}

// A request posted after a line written straight into the buffer is acted on
// at the next step: the lines before it are the buffer's, a break ends the run
// there, and after a printer-echo key or a pause (which drains the buffer) the
// next line goes on where the buffer then ends.
TEST(InPlace, RequestIsActedOnAtTheNextStep) {
    struct Setup {
        vornelix::StringSink sink;
        vornelix::OutputBuffer buffer{sink};
        vornelix::RedirectedWriter writer{buffer};
        vornelix::ReportOutput out{writer, 80};
        vornelix::BreakWatch keys;
        vornelix::ReportSession session{out, keys};
        void line(vornelix::Label text) {
            auto whole = session.put(text);
            whole.end();
        }
    };
    constexpr vornelix::Label first = "first";
    constexpr vornelix::Label second = "second";

    {
        Setup s;
        s.line(first);
        s.keys.post({.break_run = true});
        EXPECT_THROW(s.line(second), vornelix::ProgramEnd);
        s.out.flush();
        EXPECT_EQ(s.sink.bytes(), "first\r\n");
    }
    for (const vornelix::KeyRequests request :
         {vornelix::KeyRequests{.printer_echo = true}, vornelix::KeyRequests{.pause = true}}) {
        Setup s;
        s.line(first);
        // A pause waits for the next request, which ends it.
        std::thread resumer([&s, request] {
            if (!request.pause) return;
            const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (!s.keys.paused() && std::chrono::steady_clock::now() < give_up)
                std::this_thread::yield();
            s.keys.post({.pause = true});
        });
        s.keys.post(request);
        s.line(second);
        resumer.join();
        EXPECT_FALSE(s.keys.request_posted());
        s.out.flush();
        EXPECT_EQ(s.sink.bytes(), "first\r\nsecond\r\n") << (request.pause ? "pause" : "echo");
    }
}

// The report's output, told as it comes: its first block says that the walk
// is under way, and each write taken while the report is paused is the report
// so far, flushed before the wait, which must end where a line ends.
class WatchingSink final : public vornelix::ByteSink {
public:
    void write(vornelix::Text bytes) override {
        bytes_.append(bytes);
        started_ = true;
        if (keys_ && keys_->paused() && !bytes_.ends_with("\r\n")) ++flushed_mid_line_;
    }
    // Null once the watch is gone.
    void watch(const vornelix::BreakWatch* keys) { keys_ = keys; }
    bool started() const { return started_; }
    const std::string& bytes() const { return bytes_; }
    int flushed_mid_line() const { return flushed_mid_line_; }

private:
    std::string bytes_;
    std::atomic<bool> started_{false};
    const vornelix::BreakWatch* keys_ = nullptr;
    int flushed_mid_line_ = 0;
};

// What a watch posts once the report's first block is out: a break, or a
// pause with a printer-echo key and then the pause's end, again and again
// until the report has ended.
class Poster {
public:
    Poster(vornelix::BreakWatch& keys, const WatchingSink& sink, bool breaks)
        : thread_([this, &keys, &sink, breaks] {
              while (!sink.started() && !done_) std::this_thread::yield();
              while (!done_) {
                  if (breaks) {
                      keys.post({.break_run = true});
                      return;
                  }
                  keys.post({.pause = true, .printer_echo = true});
                  // Until the report has paused (or ended), then the pause ends.
                  while (!keys.paused() && !done_) std::this_thread::yield();
                  if (keys.paused()) ++pauses_;
                  keys.post({.pause = true});
                  std::this_thread::sleep_for(std::chrono::microseconds(200));
              }
          }) {}
    ~Poster() { stop(); }
    void stop() {
        done_ = true;
        if (thread_.joinable()) thread_.join();
    }
    int pauses() const { return pauses_; }

private:
    std::atomic<bool> done_{false};
    std::atomic<int> pauses_{0};
    std::thread thread_;
};

const std::string& large_report_file() {
    static const std::string bytes = many_chunks(100000, 1000000);
    return bytes;
}

struct PostedRun {
    vornelix::Ending ending;
    std::string output;
    int pauses = 0;
    int flushed_mid_line = 0;
};

// The report of the large file, drained every 64 KiB, with a poster at work.
PostedRun run_with_poster(bool breaks) {
    WatchingSink sink;
    std::unique_ptr<Poster> poster;
    PostedRun run;
    run.ending = harness::run_engine(
        harness::memory_input(large_report_file()), sink,
        {.drain_size = 64 * 1024,
         .keys_ready =
             [&](vornelix::BreakWatch& keys) {
                 sink.watch(&keys);
                 poster = std::make_unique<Poster>(keys, sink, breaks);
             },
         .run_ended =
             [&] {
                 poster->stop();
                 sink.watch(nullptr);
             }});
    run.output = sink.bytes();
    run.pauses = poster->pauses();
    run.flushed_mid_line = sink.flushed_mid_line();
    return run;
}

TEST(InPlace, PausesWithinRunsLeaveTheReportWhole) {
    const std::string expected =
        harness::report_of(harness::memory_input(large_report_file())).output;
    const PostedRun run = run_with_poster(false);
    EXPECT_EQ(run.ending.reason, vornelix::EndingReason::normal_end);
    EXPECT_GT(run.pauses, 0) << "no pause came while the report ran";
    EXPECT_EQ(run.flushed_mid_line, 0);
    EXPECT_TRUE(run.output == expected) << "the paused report differs";
}

// A break that comes after the report's last step finds nothing to end: the
// run is made again, a few times at most.
TEST(InPlace, BreakWithinARunEndsTheReportAtALineEnd) {
    const std::string whole = harness::report_of(harness::memory_input(large_report_file())).output;
    PostedRun run;
    for (int attempt = 0; attempt < 5; ++attempt) {
        run = run_with_poster(true);
        if (run.ending.reason == vornelix::EndingReason::user_break) break;
        EXPECT_TRUE(run.output == whole) << "a report that no break ended differs";
    }
    ASSERT_EQ(run.ending.reason, vornelix::EndingReason::user_break);
    ASSERT_TRUE(run.output.ends_with("*Break*"));
    const std::string before = run.output.substr(0, run.output.size() - 7);
    EXPECT_TRUE(before.ends_with("\r\n"));
    EXPECT_LT(before.size(), whole.size());
    EXPECT_TRUE(whole.starts_with(before)) << "the lines before the break differ";
}

}  // namespace
