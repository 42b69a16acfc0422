// A run-time error is seen even when the report is redirected: one line on
// standard error, and nothing there otherwise but the warnings about a
// damaged file; on the terminal the screen shows the report and standard
// error stays empty.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <unistd.h>
#include <vector>

#include "fault_environment.hpp"
#include "program_run.hpp"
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
        {{"my", "clip.avi"}, 53,
         "vornelix: 'my clip.avi': File not found (error 53)\n"
         "vornelix: the report reads one file; --json and --check take several\n"},
        {{"-h"}, 53, "vornelix: -h: File not found (error 53)\nvornelix: try --help\n"},
        // A name that would act on the terminal or forge a line is quoted.
        {{"a\x1b]0;t\x07.avi"}, 53,
         "vornelix: 'a'$'\\033'']0;t'$'\\a''.avi': File not found (error 53)\n"},
        {{"x\nvornelix: y"}, 53, "vornelix: 'x'$'\\n''vornelix: y': File not found (error 53)\n"},
        {{}, 53, "vornelix: 2-Frames.AVI (the default name): File not found (error 53)\n"},
        {{"good.avi"}, 0, ""},
    };
    for (const Case& c : cases) {
        const harness::RunResult run = harness::run_program(c.args, dir.path());
        EXPECT_EQ(run.exit_status, c.status) << c.told;
        EXPECT_EQ(run.error_output, c.told);
    }
}

// A name's and an id's bytes of 80h and above stay as they are only in a
// UTF-8 locale: elsewhere a terminal may read them as control characters
// (9Bh is CSI), so every one is quoted as an octal escape.
TEST_F(StandardError, NamesKeepTheirUtf8OnlyInAUtf8Locale) {
    // U+201B, whose last byte is 9Bh, and an id of an e acute and two letters.
    const std::string name = "\xE2\x80\x9B" "2J.avi";
    dir.write(name, riff::file(riff::chunk("\xC3\xA9" "ab", "1234", 100)));
    // The same chunk after 70,000 bytes: a file the findings walk reads in a
    // thread beside the report, where the small one is walked after it.
    dir.write("big.avi", riff::file(riff::chunk("JUNK", std::string(70000, 'j')) +
                                    riff::chunk("\xC3\xA9" "ab", "1234", 100)));
    struct Case {
        const char* locale;
        std::vector<std::string> args;
        int status;
        std::string told;
    };
    const std::string quoted = "''$'\\342\\200\\233''2J.avi'";
    const std::string cut = " (length 100) runs 96 bytes past the end of its RIFF at offset 0 [chunk-past-parent]\n";
    const Case cases[] = {
        {"C", {"missing-\xE2\x80\x9B.avi"}, 53,
         "vornelix: 'missing-'$'\\342\\200\\233''.avi': File not found (error 53)\n"},
        {"C.UTF-8", {"missing-\xE2\x80\x9B.avi"}, 53,
         "vornelix: missing-\xE2\x80\x9B.avi: File not found (error 53)\n"},
        {"C", {"--json", "missing-\xC2\x9F"}, 1,
         "vornelix: 'missing-'$'\\302\\237': File not found (error 53)\n"},
        {"C.UTF-8", {"--json", "missing-\xC2\x9F"}, 1,
         "vornelix: 'missing-'$'\\302\\237': File not found (error 53)\n"},
        {"C", {name}, 0, "vornelix: " + quoted + ": warning: offset 12: the chunk ''$'\\303\\251''ab'" + cut},
        {"C.UTF-8", {name}, 0, "vornelix: " + name + ": warning: offset 12: the chunk \xC3\xA9" "ab" + cut},
        {"C", {"big.avi"}, 0, "vornelix: big.avi: warning: offset 70020: the chunk ''$'\\303\\251''ab'" + cut},
        {"C.UTF-8", {"big.avi"}, 0, "vornelix: big.avi: warning: offset 70020: the chunk \xC3\xA9" "ab" + cut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.args.back());
        harness::ProgramOptions options{.args = c.args, .cwd = dir.path()};
        options.environment = {std::string("LC_ALL=") + c.locale};
        harness::Program program(options);
        const harness::ProgramResult run = program.wait();
        EXPECT_EQ(run.exit_status, c.status);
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

// A damaged regular file: after a redirected report that ends normally, one
// warning line for each kind of damage, with its byte offset; the report and
// the status are the whole file's. Nothing for a whole file, on the console
// or for a pipe, whose end is not known.
TEST_F(StandardError, DamagedFileIsToldInWarnings) {
    using riff::chunk;
    const std::string frames = chunk("00db", std::string(24, 'a')) + chunk("00db", std::string(24, 'b'));
    const std::string whole = riff::file(riff::list("movi", frames) + riff::idx1({{"00db", 16, 4, 24}}));
    // RIFF 12, LIST header and type 12, the first frame 32: the second frame's
    // header at 56, its body from 64.
    const std::string cut_mid_frame = whole.substr(0, 70);
    const std::string cut_mid_header = whole.substr(0, 59);
    const std::string minus_8 =
        riff::file(chunk("JUNK", "ab") + chunk("JUNK", "", -8) + frames);  // stops at 22 of 92
    const std::string zero_filled =
        riff::file(chunk("JUNK", "ab")) + std::string(4096, '\0');  // a capture that crashed
    struct Case {
        const char* name;
        std::string bytes;
        std::string told;
    };
    const Case cases[] = {
        {"whole", whole, ""},
        // Each error's code once, at its first offset; the warnings (a frame
        // the index does not name) are --check's to tell.
        {"cut mid-frame", cut_mid_frame,
         "vornelix: input.avi: warning: offset 0: the chunk RIFF (length 104) runs past the end of "
         "the file, 42 bytes missing; 3 chunks run past the end [chunk-past-end]\n"
         "vornelix: input.avi: (vornelix --check input.avi tells all)\n"},
        {"cut mid-header", cut_mid_header,
         "vornelix: input.avi: warning: offset 0: the chunk RIFF (length 104) runs past the end of "
         "the file, 53 bytes missing; 2 chunks run past the end [chunk-past-end]\n"
         "vornelix: input.avi: warning: offset 56: the file ends inside the chunk header at offset 56, 3 "
         "bytes into it [header-cut]\n"
         "vornelix: input.avi: (vornelix --check input.avi tells all)\n"},
        {"length -8", minus_8,
         "vornelix: input.avi: warning: offset 22: the chunk JUNK (length 4294967288) runs 4294967224 "
         "bytes past the end of its RIFF at offset 0 [chunk-past-parent]\n"},
        {"zero filled", zero_filled,
         "vornelix: input.avi: warning: offset 22: 4096 zero bytes stand where a chunk header should, "
         "up to the end of the file [zero-run]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("input.avi", c.bytes);
        const harness::RunResult run = harness::run_program({"input.avi"}, dir.path());
        EXPECT_EQ(run.exit_status, 0);
        EXPECT_EQ(run.error_output, c.told);
        EXPECT_EQ(harness::report_of_bytes(c.bytes).output, run.output)
            << "the report is the engine's, warnings or not";

        // On the console: the report alone.
        const std::string errors = dir.path() + "/errors";
        harness::PtySession console({.args = {"input.avi"},
                                     .cwd = dir.path(),
                                     .input = harness::Stream::dev_null(),
                                     .error = harness::Stream::file(errors)});
        EXPECT_EQ(console.wait_exit(), 0);
        EXPECT_EQ(harness::read_file(errors), "");

        // Through a pipe: the report alone.
        harness::Program piped({.args = {"/dev/stdin"}, .input = harness::Stream::pipe()});
        ASSERT_EQ(::write(piped.input_pipe(), c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        piped.close_input_pipe();
        const harness::ProgramResult through_pipe = piped.wait();
        EXPECT_EQ(through_pipe.exit_status, 0);
        EXPECT_EQ(through_pipe.output, run.output);
        EXPECT_EQ(through_pipe.error_output, "");
    }
}

}  // namespace

namespace {

// The look at whether standard error takes the line, interrupted once by a
// signal: it is made again, and the line is told all the same.
TEST_F(StandardError, InterruptedLookAtStandardErrorStillTellsTheLine) {
    dir.write("cut.avi", riff::file(riff::chunk("JUNK", std::string(40, 'j'))).substr(0, 30));
    struct Case {
        const char* file;
        int status;
        std::string told;
    };
    const Case cases[] = {
        {"missing.avi", 53, "vornelix: missing.avi: File not found (error 53)\n"},
        {"cut.avi", 0,
         "vornelix: cut.avi: warning: offset 0: the chunk RIFF (length 52) runs past the end of the "
         "file, 30 bytes missing; 2 chunks run past the end [chunk-past-end]\n"},
    };
    const harness::Fault interrupted{.call = "poll", .at = 1, .error = EINTR, .fd = STDERR_FILENO};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const harness::RunResult plain = harness::run_program({c.file}, dir.path());
        ASSERT_EQ(plain.error_output, c.told);
        harness::ProgramOptions options{.args = {c.file}, .cwd = dir.path()};
        options.environment = harness::fault_environment(&interrupted);
        const harness::ProgramResult run = harness::Program(options).wait();
        EXPECT_EQ(run.exit_status, c.status);
        EXPECT_EQ(run.error_output, c.told);
    }
}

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
