// A run-time error is seen even when the report is redirected: one line on
// standard error, and nothing there otherwise; on the terminal the screen
// shows the error report and standard error stays empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

class StandardError : public testing::Test {
protected:
    StandardError() {
        dir.write("over.avi", riff::file(riff::chunk("JUNK", "", 2147483647)));
        dir.write("good.avi", riff::two_frames_sample());
        dir.write("sub/inner.avi", riff::two_frames_sample());
    }
    harness::TempDir dir;
};

TEST_F(StandardError, RedirectedErrorIsToldInOneLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string told;
    };
    const Case cases[] = {
        {{"missing.avi"}, 53, "vornelix: missing.avi: File not found (error 53)\n"},
        {{"sub"}, 75, "vornelix: sub: Path/File access error (error 75)\n"},
        {{"over.avi"}, 6, "vornelix: over.avi: Overflow (error 6)\n"},
        // The name as typed: the joined command tail, or the default name.
        {{"my", "clip.avi"}, 53, "vornelix: 'my clip.avi': File not found (error 53)\n"},
        // A name that would act on the terminal or forge a line is quoted.
        {{"a\x1b]0;t\x07.avi"}, 53,
         "vornelix: 'a'$'\\033'']0;t'$'\\a''.avi': File not found (error 53)\n"},
        {{"x\nvornelix: y"}, 53, "vornelix: 'x'$'\\n''vornelix: y': File not found (error 53)\n"},
        {{}, 53, "vornelix: 2-Frames.AVI: File not found (error 53)\n"},
        {{"good.avi"}, 0, ""},
    };
    for (const Case& c : cases) {
        const harness::RunResult run = harness::run_program(c.args, dir.path());
        EXPECT_EQ(run.exit_status, c.status) << c.told;
        EXPECT_EQ(run.error_output, c.told);
    }
}

TEST_F(StandardError, NothingOnStandardErrorWhenTheReportIsOnTheTerminal) {
    VORNELIX_SKIP_WITHOUT_TERMINAL();
    struct Case {
        const char* name;
        int status;
        std::string shown;
    };
    const Case cases[] = {
        {"missing.avi", 53, "\r\nFile not found in line "},
        {"sub", 75, "\r\nPath/File access error in line "},
        {"over.avi", 6, "\r\nOverflow in line "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string errors = dir.path() + "/errors";
        harness::PtySession run({.args = {c.name},
                                 .cwd = dir.path(),
                                 .input = harness::Stream::dev_null(),
                                 .error = harness::Stream::file(errors)});
        EXPECT_EQ(run.wait_exit(), c.status);
        EXPECT_NE(run.screen().find(c.shown), std::string::npos) << run.screen();
        EXPECT_EQ(harness::read_file(errors), "");
    }
}

}  // namespace

namespace {

// Standard error a pipe that is full and never read: the line cannot be
// told, and the run still ends with its error's status rather than waiting
// on it (by then no break could end that wait).
TEST_F(StandardError, FullStandardErrorIsPassedOver) {
    harness::ProgramOptions options;
    options.args = {"missing.avi"};
    options.cwd = dir.path();
    options.script =
        "mkfifo full; (exec 3<full; sleep 30) & exec 2>full; "
        "head -c 65536 /dev/zero >&2; exec \"$V\" \"$@\"";
    options.time_bound = std::chrono::seconds(5);
    harness::Program program(options);
    const harness::ProgramResult run = program.wait();
    EXPECT_TRUE(run.ended);
    EXPECT_EQ(run.exit_status, 53);
}

}  // namespace
