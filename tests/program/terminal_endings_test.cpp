// The program on a terminal: the break, pause and printer keys, the break
// signals, the key prompt, and the terminal handed back as it was after
// every ending.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <sys/wait.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fault_environment.hpp"
#include "fifo_input.hpp"
#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

constexpr std::string_view prompt = "Hit any key to return to system";

// Types a key until the program ends: the prompt drops what is typed in
// its first moment. Returns the exit status, -1 if it never ended.
int type_until_exit(harness::PtySession& run, std::string_view key = "x") {
    for (int i = 0; i < 100; ++i) {
        run.type(key);
        if (const int status = run.wait_exit(200ms); status != -1) return status;
    }
    return -1;
}

// Ctrl+Z, then `fg`: while stopped the terminal is as it was before the
// program, and after the continue the program takes it again.
void stop_then_continue(harness::PtySession& run) {
    run.type("\x1a");
    EXPECT_TRUE(run.wait_settings_restored(10s)) << "not handed back for the stop";
    EXPECT_TRUE(run.still_running(10ms));
    run.signal(SIGUSR1);
    EXPECT_TRUE(run.wait_settings_changed()) << "not taken again after the continue";
}

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

// The screen as the program wrote it: the terminal's own output processing
// turns each LF into CR LF.
std::string as_written(const std::string& screen) {
    std::string out;
    for (std::size_t i = 0; i < screen.size(); ++i)
        if (!(screen[i] == '\r' && screen.compare(i, 3, "\r\r\n") == 0)) out += screen[i];
    return out;
}

class TerminalEndings : public testing::Test {
protected:
    void SetUp() override { VORNELIX_SKIP_WITHOUT_TERMINAL(); }
    harness::TempDir dir;
    std::string big = dir.write("BIG.AVI", riff::large_index_file(400000));
};

TEST_F(TerminalEndings, BreakEndsRedirectedReportWithBreakAsLastBytes) {
    harness::FifoInput input(dir, "FEED.AVI");
    input.feed(riff::concat({"RIFF", riff::le32(16 * 2000 + 12), "AVI ", "idx1", riff::le32(16 * 2000)}));
    input.feed(riff::index_entry(4));
    const std::string report = dir.path() + "/feed.hdr";
    harness::PtySession run({.args = {"FEED.AVI"}, .cwd = dir.path(), .output = harness::Stream::file(report)});
    ASSERT_TRUE(run.wait_settings_changed());
    run.type("\x03");
    // The break is acted on at the report's next step: feed it steps.
    int status = -1;
    for (int i = 0; i < 500 && status == -1; ++i) {
        input.feed(riff::index_entry(36 + 32 * i));
        status = run.wait_exit(20ms);
    }
    EXPECT_EQ(status, 130);
    const std::string bytes = harness::read_file(report);
    ASSERT_GE(bytes.size(), 9u);
    EXPECT_EQ(bytes.substr(bytes.size() - 9), "\r\n*Break*");
    EXPECT_TRUE(contains(bytes, "Stream offset ----------  4 "));
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

TEST_F(TerminalEndings, BreakOnConsoleShowsBreakThenPromptAndWaitsForAKey) {
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path()});
    ASSERT_TRUE(run.wait_settings_changed());
    run.type("\x03");
    ASSERT_TRUE(run.wait_for(prompt, 20s));
    EXPECT_TRUE(run.still_running(500ms));
    EXPECT_TRUE(as_written(run.screen()).ends_with(std::string("*Break*\r\n") + std::string(prompt)));
    EXPECT_EQ(type_until_exit(run), 130);
    EXPECT_TRUE(as_written(run.screen()).ends_with(std::string("*Break*\r\n") + std::string(prompt) + "\r\n"));
    EXPECT_FALSE(contains(run.screen(), "Task complete."));
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// Ctrl+S stops the report before its next step; Insert does not resume it,
// nor does Ctrl+S again; the break key only resumes it, and so does any
// ordinary key. The run then ends normally.
TEST_F(TerminalEndings, PauseStopsOutputUntilAnOrdinaryKeyOrTheBreakKey) {
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path()});
    ASSERT_TRUE(run.wait_settings_changed());
    // Once the program has read the key (a key it takes without effect
    // included), the report waits in its pause and draws nothing more.
    const auto expect_paused = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_TRUE(run.wait_keys_read());
        ASSERT_TRUE(run.wait_paused());
        const std::size_t shown = run.screen().size();
        EXPECT_FALSE(run.wait_for_more(shown, 200ms));
        EXPECT_FALSE(contains(run.screen(), "Task complete."));
    };
    run.type("\x13");
    expect_paused("Ctrl+S");
    run.type("\x1b[2~");
    expect_paused("Insert");
    run.type("\x13");
    expect_paused("Ctrl+S while paused");

    run.type("\x03");  // the break key, while paused: resumes only
    const std::size_t shown = run.screen().size();
    ASSERT_TRUE(run.wait_for_more(shown, 10s));
    run.type("\x13");
    expect_paused("Ctrl+S after the break key resumed");

    run.type("x");
    EXPECT_EQ(run.wait_exit(60s), 0);
    EXPECT_TRUE(contains(run.screen(), "Task complete."));
    EXPECT_FALSE(contains(run.screen(), "*Break*"));
    EXPECT_FALSE(contains(run.screen(), prompt));
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// SIGTERM and SIGHUP are break requests, acted on at the next step; they end
// the run even from a pause. With standard input redirected, no prompt.
TEST_F(TerminalEndings, TermAndHangupSignalsEndWithBreakAndTheTerminalRestored) {
    struct Case {
        int signal;
        bool paused_first;
    };
    for (const Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << (c.paused_first ? ", paused" : ""));
        harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path(), .input = harness::Stream::dev_null()});
        ASSERT_TRUE(run.wait_settings_changed());
        if (c.paused_first) {
            run.type("\x13");
            ASSERT_TRUE(run.wait_quiet(400ms));
        }
        run.signal(c.signal);
        EXPECT_EQ(run.wait_exit(20s), 130);
        // No prompt follows, and the shell's prompt starts on a line of its own.
        EXPECT_TRUE(as_written(run.screen()).ends_with("*Break*\r\n"))
            << run.screen().substr(run.screen().size() - std::min<std::size_t>(run.screen().size(), 200));
        EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
    }
}

// The overflow of a chunk length of 2^31 - 1, on the console: the report
// line, an empty line and the prompt; with standard input redirected, no
// prompt and no wait.
TEST_F(TerminalEndings, ErrorOnConsolePromptsOnlyWhenInputIsTheTerminal) {
    dir.write("OVER.AVI", riff::file(riff::chunk("JUNK", "", 2147483647)));
    const std::string report_line_end = " at address ";
    {
        harness::PtySession run({.args = {"OVER.AVI"}, .cwd = dir.path()});
        ASSERT_TRUE(run.wait_for(prompt, 10s)) << run.screen();
        EXPECT_TRUE(run.still_running(500ms));
        const std::string screen = as_written(run.screen());
        const std::size_t line = screen.find("\r\nOverflow in line No line number in module VORNELIX at address ");
        ASSERT_NE(line, std::string::npos) << screen;
        // The location's nine characters, the report's line end, an empty line.
        EXPECT_EQ(screen.substr(screen.find(report_line_end) + report_line_end.size() + 9),
                  std::string("\r\n\r\n") + std::string(prompt));
        EXPECT_EQ(type_until_exit(run), 6);
        EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
    }
    {
        harness::PtySession run({.args = {"OVER.AVI"}, .cwd = dir.path(), .input = harness::Stream::dev_null()});
        EXPECT_EQ(run.wait_exit(10s), 6);
        EXPECT_TRUE(contains(run.screen(), "\r\nOverflow in line "));
        EXPECT_FALSE(contains(run.screen(), prompt));
        EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
    }
}

// At the key prompt after an error, a break signal or a hang-up ends the wait
// as a key does: the error keeps its status, and the terminal is handed back.
// So does one that comes in the moment before the wait starts, as soon as the
// prompt is shown.
TEST_F(TerminalEndings, BreakSignalAtTheKeyPromptEndsTheWaitWithTheErrorsStatus) {
    dir.write("OVER.AVI", riff::file(riff::chunk("JUNK", "", 2147483647)));
    struct Case {
        int signal;
        bool as_the_prompt_shows;
    };
    for (const Case c : {Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGTERM, true}}) {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal
                                        << (c.as_the_prompt_shows ? ", as the prompt shows" : ""));
        harness::PtySession run({.args = {"OVER.AVI"}, .cwd = dir.path()});
        ASSERT_TRUE(run.wait_for(prompt, 10s)) << run.screen();
        if (!c.as_the_prompt_shows) {
            ASSERT_TRUE(run.still_running(300ms));
        }
        run.signal(c.signal);
        EXPECT_EQ(run.wait_exit(5s), 6);
        EXPECT_TRUE(as_written(run.screen()).ends_with(std::string(prompt) + "\r\n"));
        EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
    }
}

// Ctrl+Z at the key prompt: the terminal goes back as it was for the stop;
// after `fg` the prompt takes it again and waits on, and a key ends the run.
TEST_F(TerminalEndings, StopAtTheKeyPromptHandsTheTerminalBackAndTheWaitGoesOn) {
    dir.write("OVER.AVI", riff::file(riff::chunk("JUNK", "", 2147483647)));
    harness::PtySession run({.args = {"OVER.AVI"}, .cwd = dir.path(),
                             .terminal = harness::Terminal{.job = harness::Job::foreground}});
    ASSERT_TRUE(run.wait_for(prompt, 10s)) << run.screen();
    ASSERT_TRUE(run.still_running(300ms));
    stop_then_continue(run);
    EXPECT_TRUE(run.still_running(300ms)) << "the wait ended without a key";
    EXPECT_EQ(type_until_exit(run), 6);
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// A lone ESC, with nothing behind it, is an ordinary key once the terminal
// sends nothing more: it ends a pause.
TEST_F(TerminalEndings, LoneEscapeEndsAPause) {
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path()});
    ASSERT_TRUE(run.wait_settings_changed());
    run.type("\x13");
    ASSERT_TRUE(run.wait_paused());
    const std::size_t shown = run.screen().size();
    run.type("\x1b");
    EXPECT_TRUE(run.wait_for_more(shown, 5s)) << "still paused";
    EXPECT_EQ(run.wait_exit(60s), 0);
    EXPECT_TRUE(contains(run.screen(), "Task complete."));
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// The keyboard's read interrupted once by a signal is made again: the key
// still comes, and a later pause key pauses.
TEST_F(TerminalEndings, InterruptedKeyboardReadStillTakesALaterPause) {
    // The terminal's descriptor: after the three standard streams and the
    // signal descriptor.
    constexpr int keyboard_fd = 4;
    const harness::Fault interrupted{.call = "read", .at = 1, .error = EINTR, .fd = keyboard_fd};
    harness::ProgramOptions options{.args = {"BIG.AVI"}, .cwd = dir.path()};
    options.environment = harness::fault_environment(&interrupted);
    harness::PtySession run(options);
    ASSERT_TRUE(run.wait_settings_changed());
    char target[64] = {};
    const std::string link = "/proc/" + std::to_string(run.pid()) + "/fd/" + std::to_string(keyboard_fd);
    ASSERT_GT(::readlink(link.c_str(), target, sizeof target - 1), 0);
    ASSERT_EQ(std::string(target), "/dev/tty") << "the keyboard has another descriptor";
    run.type("a");  // its first read is interrupted
    ASSERT_TRUE(run.wait_keys_read(5s));
    run.type("\x13");
    EXPECT_TRUE(run.wait_paused(5s)) << "the pause key was not taken";
    run.type("x");
    EXPECT_EQ(run.wait_exit(60s), 0);
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// The prompt only where a key can answer it, and after the ending's last text
// the shell's prompt starts at column 1 of a line of its own. Ctrl+Alt+C
// breaks as Ctrl+C does.
TEST_F(TerminalEndings, ConsoleEndingPromptsOnlyWhenAKeyCanAnswerAndEndsTheLine) {
    dir.write("OVER.AVI", riff::file(riff::chunk("JUNK", "", 2147483647)));
    const std::string break_last = "\r\n\\*Break\\*\r\n$";
    const std::string report_last = " at address [0-9A-F]{4}:[0-9A-F]{4}\r\n$";
    struct Case {
        const char* what;
        harness::ProgramOptions options;
        std::string_view key;  // typed once the watch holds the terminal; empty: none
        int status;
        std::string screen_ending;  // a pattern
    };
    const Case cases[] = {
        {"Ctrl+Alt+C, input redirected",
         {.args = {"BIG.AVI"}, .cwd = dir.path(), .input = harness::Stream::dev_null()}, "\x1b\x03", 130,
         break_last},
        {"error in a background job",
         {.args = {"OVER.AVI"}, .cwd = dir.path(), .terminal = harness::Terminal{.job = harness::Job::background}},
         "", 6, report_last},
        {"error, the terminal not the controlling one",
         {.args = {"OVER.AVI"},
          .cwd = dir.path(),
          .terminal = harness::Terminal{.not_controlling = true}},
         "",
         6,
         report_last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        harness::PtySession run(c.options);
        if (!c.key.empty()) {
            ASSERT_TRUE(run.wait_settings_changed());
            run.type(c.key);
        }
        EXPECT_EQ(run.wait_exit(20s), c.status);
        const std::string screen = as_written(run.screen());
        EXPECT_FALSE(contains(screen, prompt));
        EXPECT_TRUE(std::regex_search(screen, std::regex(c.screen_ending)))
            << screen.substr(screen.size() - std::min<std::size_t>(screen.size(), 200));
        EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
    }
}

TEST_F(TerminalEndings, PrinterEchoWithoutPrinterEndsWithDeviceUnavailable) {
    if (::access("/dev/lp0", F_OK) == 0) GTEST_SKIP() << "this machine has a printer port";
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path(), .input = harness::Stream::dev_null()});
    ASSERT_TRUE(run.wait_settings_changed());
    run.type("\x10");
    EXPECT_EQ(run.wait_exit(20s), 68);
    EXPECT_TRUE(contains(run.screen(), "\r\nDevice unavailable in line No line number in module VORNELIX"));
    EXPECT_FALSE(contains(run.screen(), "Task complete."));
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// The printer key while the report goes to a file: the echo has no effect.
TEST_F(TerminalEndings, PrinterEchoHasNoEffectOnRedirectedReport) {
    harness::FifoInput input(dir, "FEED.AVI");
    input.feed(riff::concat({"RIFF", riff::le32(16 * 60 + 12), "AVI ", "idx1", riff::le32(16 * 60)}));
    const std::string report = dir.path() + "/feed.hdr";
    harness::PtySession run({.args = {"FEED.AVI"}, .cwd = dir.path(), .output = harness::Stream::file(report)});
    ASSERT_TRUE(run.wait_settings_changed());
    run.type("\x10");
    for (int i = 0; i < 60; ++i) {
        input.feed(riff::index_entry(4 + 32 * i));
        ASSERT_TRUE(run.still_running(20ms));
    }
    input.close();
    EXPECT_EQ(run.wait_exit(10s), 0);
    const std::string bytes = harness::read_file(report);
    EXPECT_TRUE(bytes.ends_with("filename.HDR\r\n"));
    EXPECT_FALSE(contains(bytes, "Device unavailable"));
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// `vornelix x.avi > x.hdr &`: the program is not in the terminal's foreground.
// It must neither be stopped nor touch the terminal, and it ends normally.
TEST_F(TerminalEndings, BackgroundRunIsNeverStoppedAndLeavesTheTerminalAlone) {
    harness::FifoInput input(dir, "FEED.AVI");
    input.feed(riff::file(riff::chunk("JUNK", "abcd")));
    const std::string report = dir.path() + "/feed.hdr";
    harness::PtySession run(
        {.args = {"FEED.AVI"},
         .cwd = dir.path(),
         .output = harness::Stream::file(report),
         .terminal = harness::Terminal{.job = harness::Job::background}});
    // The report waits on the input meanwhile; its watch looks at the terminal.
    for (int i = 0; i < 20; ++i) {
        EXPECT_TRUE(run.still_running(20ms));
        ASSERT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
    }
    run.type("\x13");  // read by no one: the program is in the background
    input.close();
    EXPECT_EQ(run.wait_exit(10s), 0);
    EXPECT_TRUE(harness::read_file(report).ends_with("filename.HDR\r\n"));
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// Output down a pipe whose reader has gone: the first write ends the run with
// status 141, nothing is said on standard error (the terminal), and the
// terminal is as before.
TEST_F(TerminalEndings, ClosedPipeEndsTheRunWithStatus141) {
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path(), .output = harness::Stream::gone_reader()});
    EXPECT_EQ(run.wait_exit(30s), 141);
    EXPECT_EQ(run.screen(), "");
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// Ctrl+Z: the terminal goes back as it was for the stop, and is taken again
// when the program is continued in the foreground.
TEST_F(TerminalEndings, StopHandsTheTerminalBackUntilContinued) {
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path(), .input = harness::Stream::dev_null(),
                             .terminal = harness::Terminal{.job = harness::Job::foreground}});
    ASSERT_TRUE(run.wait_settings_changed());
    stop_then_continue(run);
    run.type("\x03");
    EXPECT_EQ(run.wait_exit(20s), 130);
    EXPECT_TRUE(as_written(run.screen()).ends_with("*Break*\r\n"));
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

// A report that waits on an input that sends nothing: one break signal ends
// the wait and the run, with "*Break*" and the terminal handed back.
TEST_F(TerminalEndings, OneBreakSignalEndsAReportWaitingOnItsInput) {
    harness::FifoInput input(dir, "FEED.AVI");
    input.feed(riff::concat({"RIFF", riff::le32(100), "AVI "}));
    harness::PtySession run(
        {.args = {"FEED.AVI"}, .cwd = dir.path(), .input = harness::Stream::dev_null()});
    ASSERT_TRUE(run.wait_settings_changed());
    ASSERT_TRUE(run.wait_for("RIFF data = RIFF"));
    run.signal(SIGTERM);
    EXPECT_EQ(run.wait_exit(2s), 130);
    EXPECT_TRUE(as_written(run.screen()).ends_with("*Break*\r\n")) << run.screen();
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

}  // namespace
