// `vornelix --check FILE...` as a process: the statuses of sound, defective
// and unreadable files (the highest of several), the usage line, a pipe
// checked as its file is, and a lost output ending as the report's does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "crafted_findings.hpp"
#include "program_run.hpp"
#include "riff_builder.hpp"

namespace {

// Runs the program as a child process on small files and compares its exit status, output and
// error output with exact expectations. The fixture writes three files into a temporary directory,
// and each test runs there, so the names in arguments and messages stay bare. A table covers
// direct runs; shell scripts set up the redirection and the pipe, and the last test hands over
// outputs that cannot take the text. GoogleTest builds a new fixture for each test, so files that
// one test adds do not reach the next.
class CheckCommand : public testing::Test {
protected:
    CheckCommand() {
        dir.write("good.avi", riff::two_frames_sample());
        harness::crafted::Parts p;
        // The built file holds two frames, so a total of 999 gives exactly one warning and no
        // error.
        p.avih.total_frames = 999;
        dir.write("counted.avi", harness::crafted::build(p));
        // A file of no bytes can still be read, so it counts as defective (status 1) and not as
        // unreadable (status 2).
        dir.write("empty.avi", "");
    }
    harness::TempDir dir;
};

TEST_F(CheckCommand, StatusIsTheHighestOfItsFiles) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string verdicts;  // each file's verdict line, in order
        // The whole error output, which stays empty as long as each file can be read, even a
        // defective one.
        std::string told;
    };
    const Case cases[] = {
        {{"--check", "good.avi"}, 0, "good.avi: sound\n", ""},
        {{"--check", "counted.avi"}, 1, "counted.avi: 1 warning\n", ""},
        {{"--check", "empty.avi", "good.avi"}, 1, "empty.avi: 1 error\ngood.avi: sound\n", ""},
        // An unreadable file among them: 2, and every other file still checked.
        {{"--check", "missing.avi", "counted.avi", "good.avi"},
         2,
         "counted.avi: 1 warning\ngood.avi: sound\n",
         "vornelix: missing.avi: File not found (error 53)\n"},
        {{"--check", "good.avi", "/proc/self/mem"}, 2, "good.avi: sound\n",
         "vornelix: /proc/self/mem: Device I/O error (error 57)\n"},
        {{"--check", "GOOD.AVI"}, 2, "", "vornelix: GOOD.AVI: File not found (error 53)\n"},
    };
    for (const Case& c : cases) {
        const harness::RunResult run = harness::run_program(c.args, dir.path());
        EXPECT_EQ(run.exit_status, c.status) << c.args[1];
        EXPECT_EQ(run.error_output, c.told);
        std::string verdicts;
        for (std::size_t at = 0; at < run.output.size();) {
            // One past the newline, so a line keeps its newline and the next one starts at this
            // place.
            const std::size_t end = run.output.find('\n', at) + 1;
            const std::string line = run.output.substr(at, end - at);
            // A verdict passes this filter because its count stands between the colon and the
            // word: "counted.avi: 1 warning" does not hold ": warning: ".
            const bool stream_or_finding =
                line.find(": stream ") != std::string::npos ||
                line.find(": error: ") != std::string::npos ||
                line.find(": warning: ") != std::string::npos;
            if (!stream_or_finding) verdicts += line;
            at = end;
        }
        EXPECT_EQ(verdicts, c.verdicts) << run.output;
    }
}

// The file its output is written into is refused, not read: status 2, and the
// other files go on.
TEST_F(CheckCommand, RefusesTheFileItWritesInto) {
    // The shell opens out.txt for appending before the program starts, so the file exists by then
    // and is input and output at once.
    const harness::ProgramResult run =
        harness::Program({.args = {"--check", "out.txt", "good.avi"}, .cwd = dir.path(),
                          .script = "\"$V\" \"$@\" >> out.txt"})
            .wait();
    EXPECT_EQ(run.exit_status, 2);
    EXPECT_EQ(run.error_output, "vornelix: out.txt: input file is output file\n");
    std::ifstream out(dir.path() + "/out.txt");
    const std::string written{std::istreambuf_iterator<char>(out), {}};
    EXPECT_TRUE(written.ends_with("good.avi: sound\n")) << written;
    // The refusal goes to the error output alone; the refused file gets no verdict line.
    EXPECT_EQ(written.find("out.txt"), std::string::npos) << written;
}

TEST_F(CheckCommand, NoFileIsAUsageError) {
    const harness::RunResult usage = harness::run_program({"--check"}, dir.path());
    EXPECT_EQ(usage.exit_status, 2);
    EXPECT_EQ(usage.output, "");
    EXPECT_EQ(usage.error_output, "Usage: vornelix --check FILE...\n");
    const harness::RunResult help = harness::run_program({"--help"}, dir.path());
    EXPECT_NE(help.output.find("vornelix --check FILE...\n"), std::string::npos) << help.output;
}

// A pipe through /dev/stdin is checked as the file it carries.
TEST_F(CheckCommand, APipeIsCheckedAsItsFile) {
    for (const harness::CraftedFinding& file : harness::crafted_findings()) {
        dir.write("crafted.avi", file.bytes);
        const harness::RunResult from_file =
            harness::run_program({"--check", "crafted.avi"}, dir.path());
        // A pipeline's status is that of its last command, so the program's status comes back and
        // not cat's.
        harness::ProgramOptions piped{.args = {"--check", "/dev/stdin"}, .cwd = dir.path(),
                                      .script = "cat crafted.avi | \"$V\" \"$@\""};
        const harness::ProgramResult from_pipe = harness::Program(piped).wait();
        std::string expected = from_file.output;
        // 11 is the length of "crafted.avi". The loop ends because the replacement does not hold
        // the name it replaces.
        for (std::size_t at; (at = expected.find("crafted.avi")) != std::string::npos;)
            expected.replace(at, 11, "/dev/stdin");
        EXPECT_EQ(from_pipe.output, expected) << file.name;
        EXPECT_EQ(from_pipe.exit_status, from_file.exit_status) << file.name;
    }
}

TEST_F(CheckCommand, LostOutputEndsAsTheReportsDoes) {
    // Opening /dev/full succeeds and each write to it fails for want of space, so the loss shows
    // only when output is written.
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const harness::ProgramResult onto_full =
        harness::Program({.args = {"--check", "good.avi"}, .cwd = dir.path(),
                          .output = harness::Stream::descriptor(full)})
            .wait();
    ::close(full);
    EXPECT_EQ(onto_full.exit_status, 61);
    const harness::ProgramResult gone =
        harness::Program({.args = {"--check", "good.avi"}, .cwd = dir.path(),
                          .output = harness::Stream::gone_reader()})
            .wait();
    // 141 is 128 + 13, the form in which shells report an end by SIGPIPE.
    EXPECT_EQ(gone.exit_status, 141);
}

}  // namespace
