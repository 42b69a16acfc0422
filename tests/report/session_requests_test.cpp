// The user's requests in-process: the order in which the report fetches them
// at the start of a step, the pause's wait, and the break ending; no terminal
// involved.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <string_view>
#include <thread>
#include <unistd.h>

#include "core/ending.hpp"
#include "keys/break_watch.hpp"
#include "output/output_buffer.hpp"
#include "output/redirected_writer.hpp"
#include "output/report_output.hpp"
#include "report/report_session.hpp"
#include "string_sink.hpp"

namespace {

using vornelix::BreakWatch;
using vornelix::EndingReason;
using vornelix::KeyRequests;
using vornelix::ProgramEnd;
using vornelix::ReportSession;

// A keyboard that counts what the watch asks of it.
struct CountingKeyboard final : vornelix::KeyboardSource {
    int installs = 0, discards = 0;
    void install() override { ++installs; }
    void discard_typed_keys() override { ++discards; }
};

// A session whose output shows whether it was flushed (a pause flushes before
// it waits) and which counts the printer-echo switches.
struct WatchedSession {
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
    explicit WatchedSession(BreakWatch& keys) : session(out, keys) {}
    vornelix::StringSink sink;
    vornelix::OutputBuffer buffer{sink};
    EchoCounting writer{buffer};
    vornelix::ReportOutput out{writer, 80};
    ReportSession session;
};

// The ending a step of the report met, or none when it went through.
std::optional<EndingReason> step(const std::function<void()>& run) {
    try {
        run();
    } catch (const ProgramEnd& end) {
        return end.reason;
    }
    return std::nullopt;
}

std::optional<EndingReason> put_line(ReportSession& s, const char* line = "a line") {
    return step([&] {
        auto whole = s.put(line);
        whole.end();
    });
}

// The session's input: a pipe that holds `bytes` and has no writer left.
void open_pipe_holding(ReportSession& s, std::string_view bytes) {
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    ASSERT_EQ(::write(pipe_fds[1], bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    ::close(pipe_fds[1]);
    s.open({}, [&](const vornelix::FileName&, vornelix::CallSite, BreakWatch&) {
        return vornelix::BinaryFile(pipe_fds[0], vornelix::InputKind::stream);
    });
}

TEST(BreakWatch, ReturnsAtOnceWithoutRequestsAndWithoutAWatch) {
    BreakWatch watch;
    WatchedSession output(watch);
    EXPECT_EQ(put_line(output.session), std::nullopt);
    watch.post({});
    EXPECT_EQ(put_line(output.session), std::nullopt);
    output.out.flush();
    EXPECT_EQ(output.sink.bytes(), "a line\r\na line\r\n");
}

TEST(BreakWatch, FirstLookInstallsTheWatchOnce) {
    CountingKeyboard keyboard;
    BreakWatch watch(keyboard);
    WatchedSession output(watch);
    EXPECT_EQ(keyboard.installs, 0);
    EXPECT_EQ(put_line(output.session), std::nullopt);
    EXPECT_EQ(put_line(output.session), std::nullopt);
    EXPECT_EQ(keyboard.installs, 1);
}

TEST(BreakWatch, BreakDropsTypedKeysAndEndsBeforeTheStep) {
    CountingKeyboard keyboard;
    BreakWatch watch(keyboard);
    WatchedSession output(watch);
    watch.post({.break_run = true});
    EXPECT_EQ(put_line(output.session, "not written"), EndingReason::user_break);
    EXPECT_EQ(keyboard.discards, 1);
    // Fetched: it does not end the next step again.
    EXPECT_EQ(put_line(output.session), std::nullopt);
    output.out.flush();
    EXPECT_EQ(output.sink.bytes(), "a line\r\n");
}

// A break ends the run before the effect of every kind of step: the read
// takes no byte, the seek moves nothing.
TEST(BreakWatch, BreakEndsBeforeAReadOrASeek) {
    BreakWatch watch;
    WatchedSession output(watch);
    open_pipe_holding(output.session, "abcdefgh");
    char field[4] = {};
    watch.post({.break_run = true});
    EXPECT_EQ(step([&] { output.session.read_bytes(field, 4); }), EndingReason::user_break);
    watch.post({.break_run = true});
    EXPECT_EQ(step([&] {
                  auto held = output.session.hold_lines();
                  output.session.read_for_line(held, field, 4);
              }),
              EndingReason::user_break);
    watch.post({.break_run = true});
    EXPECT_EQ(step([&] { output.session.seek_to_position(3); }), EndingReason::user_break);
    EXPECT_EQ(output.session.offset(), 0);
    output.session.read_bytes(field, 4);
    EXPECT_EQ(std::string(field, 4), "abcd");
}

// A line is one step from its first put to its end, and a field's read is one
// step with its line: a break that comes inside either is acted on at the
// start of the next, so "*Break*" always stands at the start of a line.
TEST(BreakWatch, ALineAndTheReadBeforeItAreOneStep) {
    BreakWatch watch;
    WatchedSession output(watch);
    ReportSession& s = output.session;
    open_pipe_holding(s, "abcd");
    const auto whole_line = step([&] {
        char field[4];
        auto held = s.hold_lines();
        s.read_for_line(held, field, 4);
        watch.post({.break_run = true});
        auto& line = held.line;
        line.put("Field = ");
        line.put(vornelix::Text(field, 4));
        line.put(7);
        line.end();
    });
    EXPECT_EQ(whole_line, std::nullopt);
    EXPECT_EQ(step([&] { s.put_blank_lines(2); }), EndingReason::user_break);
    const auto two_blank_lines = step([&] {
        s.put_blank_lines(2);
        watch.post({.break_run = true});
    });
    EXPECT_EQ(two_blank_lines, std::nullopt);
    EXPECT_EQ(put_line(s), EndingReason::user_break);
    output.out.flush();
    EXPECT_EQ(output.sink.bytes(), "Field = abcd 7 \r\n\r\n\r\n");
}

TEST(BreakWatch, PauseAndBreakPendingTogetherEndWithoutWaiting) {
    BreakWatch watch;
    WatchedSession output(watch);
    output.out.put("held in the buffer");
    output.out.end_line();
    watch.post({.break_run = true, .pause = true});
    EXPECT_EQ(put_line(output.session), EndingReason::user_break);
    // A pause would have put the line out before waiting (and waited for ever).
    EXPECT_EQ(output.sink.bytes(), "");
    EXPECT_FALSE(watch.paused());
}

TEST(BreakWatch, PrinterEchoIsSwitchedBeforeTheBreakEnds) {
    BreakWatch watch;
    WatchedSession output(watch);
    watch.post({.break_run = true, .printer_echo = true});
    EXPECT_EQ(put_line(output.session), EndingReason::user_break);
    EXPECT_EQ(output.writer.toggles, 1);
    watch.post({.printer_echo = true});
    EXPECT_EQ(put_line(output.session), std::nullopt);
    EXPECT_EQ(output.writer.toggles, 2);
}

// A pause waits at the start of a step, with the report so far put out,
// until the next request: another pause request resumes, a break ends.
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
        BreakWatch watch;
        WatchedSession output(watch);
        output.out.put("before the pause");
        output.out.end_line();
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
        const auto ending = step([&] { static_cast<void>(output.session.put("")); });
        keyboard.join();
        EXPECT_EQ(ending, c.ending);
        EXPECT_EQ(output.sink.bytes(), "before the pause\r\n");
        EXPECT_EQ(output.writer.toggles, c.toggles);
        EXPECT_FALSE(watch.paused());
    }
}

}  // namespace
