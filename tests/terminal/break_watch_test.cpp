// check_break in-process: the order in which it fetches the requests, the
// pause's wait, and the break ending; no terminal involved.
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "runtime/break_watch.hpp"
#include "runtime/byte_sink.hpp"
#include "runtime/ending.hpp"
#include "runtime/redirected_writer.hpp"
#include "runtime/report_output.hpp"

namespace {

using vornelix::BreakWatch;
using vornelix::EndingReason;
using vornelix::KeyRequests;
using vornelix::ProgramEnd;

// A keyboard that counts what check_break asks of it.
struct CountingKeyboard final : vornelix::KeyboardSource {
    int installs = 0, discards = 0;
    void install() override { ++installs; }
    void discard_typed_keys() override { ++discards; }
};

// An output whose buffer shows whether it was flushed (a pause flushes before
// it waits) and which counts the printer-echo switches.
struct WatchedOutput {
    struct EchoCounting final : vornelix::LineWriter {
        explicit EchoCounting(vornelix::OutputBuffer& out) : inner(out) {}
        int columns_used() const override { return inner.columns_used(); }
        void write_item(vornelix::Text bytes) override { inner.write_item(bytes); }
        void line_end() override { inner.line_end(); }
        void write_system(vornelix::Text bytes) override { inner.write_system(bytes); }
        void flush() override { inner.flush(); }
        void toggle_printer_echo() override { ++toggles; }
        vornelix::RedirectedWriter inner;
        std::atomic<int> toggles = 0;
    };
    vornelix::StringSink sink;
    vornelix::OutputBuffer buffer{sink};
    EchoCounting writer{buffer};
    vornelix::ReportOutput out{writer, 80};
};

// check_break's ending: the reason it threw, or none when it returned.
std::optional<EndingReason> check(BreakWatch& watch) {
    try {
        watch.check_break();
    } catch (const ProgramEnd& end) {
        return end.reason;
    }
    return std::nullopt;
}

TEST(BreakWatch, ReturnsAtOnceWithoutRequestsAndWithoutAWatch) {
    BreakWatch watch;
    EXPECT_EQ(check(watch), std::nullopt);
    watch.post({});
    EXPECT_EQ(check(watch), std::nullopt);
}

TEST(BreakWatch, FirstCallInstallsTheWatchOnce) {
    CountingKeyboard keyboard;
    BreakWatch watch(keyboard);
    EXPECT_EQ(keyboard.installs, 0);
    EXPECT_EQ(check(watch), std::nullopt);
    EXPECT_EQ(check(watch), std::nullopt);
    EXPECT_EQ(keyboard.installs, 1);
}

TEST(BreakWatch, BreakDropsTypedKeysAndEnds) {
    CountingKeyboard keyboard;
    BreakWatch watch(keyboard);
    watch.post({.break_run = true});
    EXPECT_EQ(check(watch), EndingReason::user_break);
    EXPECT_EQ(keyboard.discards, 1);
    // Fetched: it does not end the next call again.
    EXPECT_EQ(check(watch), std::nullopt);
}

TEST(BreakWatch, PauseAndBreakPendingTogetherEndWithoutWaiting) {
    WatchedOutput output;
    BreakWatch watch;
    watch.attach_output(&output.out);
    output.out.put_line("held in the buffer");
    watch.post({.break_run = true, .pause = true});
    EXPECT_EQ(check(watch), EndingReason::user_break);
    // A pause would have put the line out before waiting (and waited for ever).
    EXPECT_EQ(output.sink.bytes(), "");
    EXPECT_FALSE(watch.paused());
}

TEST(BreakWatch, PrinterEchoIsSwitchedBeforeTheBreakEnds) {
    WatchedOutput output;
    BreakWatch watch;
    watch.attach_output(&output.out);
    watch.post({.break_run = true, .printer_echo = true});
    EXPECT_EQ(check(watch), EndingReason::user_break);
    EXPECT_EQ(output.writer.toggles, 1);
    watch.post({.printer_echo = true});
    EXPECT_EQ(check(watch), std::nullopt);
    EXPECT_EQ(output.writer.toggles, 2);
}

// A pause waits inside check_break, with the report so far put out, until
// the next request: another pause request resumes, a break ends.
TEST(BreakWatch, PauseWaitsUntilTheNextRequest) {
    struct Case {
        const char* name;
        KeyRequests after_pause;
        std::optional<EndingReason> ending;
        int toggles;
    };
    const Case cases[] = {
        {"a pause request resumes", {.pause = true}, std::nullopt, 0},
        {"a break ends the pause and the run", {.break_run = true}, EndingReason::user_break, 0},
        {"the printer echo switches and the pause goes on",
         {.printer_echo = true}, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedOutput output;
        BreakWatch watch;
        watch.attach_output(&output.out);
        output.out.put_line("before the pause");
        watch.post({.pause = true});
        std::thread keyboard([&] {
            while (!watch.paused()) std::this_thread::yield();
            watch.post(c.after_pause);
            // The printer key does not end the pause: an ordinary key does.
            if (c.toggles) {
                while (output.writer.toggles == 0) std::this_thread::yield();
                watch.post({.pause = true});
            }
        });
        const auto ending = check(watch);
        keyboard.join();
        EXPECT_EQ(ending, c.ending);
        EXPECT_EQ(output.sink.bytes(), "before the pause\r\n");
        EXPECT_EQ(output.writer.toggles, c.toggles);
        EXPECT_FALSE(watch.paused());
    }
}

}  // namespace
