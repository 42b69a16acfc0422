// `vornelix --json FILE...` as a process: the command line, one document a
// line in the order given, the statuses, the standard error line, a lost
// output ending as the report's does, and a signal ending the run at once.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "json_check.hpp"
#include "json_run.hpp"
#include "output/output_failure.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at + 1));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

class JsonCommand : public testing::Test {
protected:
    JsonCommand() {
        dir.write("good.avi", riff::two_frames_sample());
        dir.write("my clip.avi", riff::two_frames_sample());
        dir.write("sub/inner.avi", riff::two_frames_sample());
        dir.write("index.avi", riff::large_index_file(10000));
    }
    harness::TempDir dir;
};

TEST_F(JsonCommand, StatusDocumentsAndStandardError) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::vector<std::string> errors;  // each document's error member, "" for none
        std::string told;
    };
    const std::string none;
    const Case cases[] = {
        {{"--json", "good.avi"}, 0, {none}, ""},
        // Each argument one path as typed: no joining, no case matching.
        {{"--json", "my clip.avi", "good.avi"}, 0, {none, none}, ""},
        {{"--json", "GOOD.AVI"}, 1, {R"("error":{"number":53,"text":"File not found"})"},
         "vornelix: GOOD.AVI: File not found (error 53)\n"},
        {{"--json", "good.avi", "missing.avi", "sub", "nowhere/x.avi", "good.avi"},
         1,
         {none, R"("error":{"number":53,"text":"File not found"})",
          R"("error":{"number":75,"text":"Path/File access error"})",
          R"("error":{"number":76,"text":"Path not found"})", none},
         "vornelix: missing.avi: File not found (error 53)\n"
         "vornelix: sub: Path/File access error (error 75)\n"
         "vornelix: nowhere/x.avi: Path not found (error 76)\n"},
        // The name is quoted on standard error, and valid JSON in the document.
        {{"--json", "a\x1b]0;t\x07\n.avi"}, 1, {R"("file":"a\u001b]0;t\u0007\u000a.avi")"},
         "vornelix: 'a'$'\\033'']0;t'$'\\a\\n''.avi': File not found (error 53)\n"},
        {{"--json", "--json"}, 1, {R"("file":"--json")"},
         "vornelix: --json: File not found (error 53)\n"},
        // A read that fails (the first page of the process's memory is not
        // mapped): the document still closes, with the read's error.
        {{"--json", "/proc/self/mem"}, 1,
         {R"("chunks":[],"warnings":[],"error":{"number":57,"text":"Device I/O error"},"size":null})"},
         "vornelix: /proc/self/mem: Device I/O error (error 57)\n"},
    };
    for (const Case& c : cases) {
        const harness::RunResult run = harness::run_program(c.args, dir.path());
        EXPECT_EQ(run.exit_status, c.status) << c.args[1];
        EXPECT_EQ(run.error_output, c.told);
        const std::vector<std::string> lines = lines_of(run.output);
        ASSERT_EQ(lines.size(), c.errors.size()) << run.output;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(harness::JsonCheck::fault_of_line(lines[i]), "") << lines[i];
            EXPECT_EQ(lines[i].find(R"("file":")" + c.args[i + 1] + "\"") != std::string::npos ||
                          c.args[i + 1].find('\x1b') != std::string::npos,
                      true)
                << lines[i];
            if (c.errors[i].empty()) {
                EXPECT_EQ(lines[i].find("\"error\""), std::string::npos) << lines[i];
                EXPECT_NE(lines[i].find(R"("size":328})"), std::string::npos) << lines[i];
            } else {
                EXPECT_NE(lines[i].find(c.errors[i]), std::string::npos) << lines[i];
            }
        }
    }
}

TEST_F(JsonCommand, OtherCommandLinesAreTheReportsAsBefore) {
    const harness::RunResult usage = harness::run_program({"--json"}, dir.path());
    EXPECT_EQ(usage.exit_status, 2);
    EXPECT_EQ(usage.output, "");
    EXPECT_EQ(usage.error_output, "Usage: vornelix --json FILE...\n");
    // Not first: the joined tail is the report's file name, as always.
    const harness::RunResult later = harness::run_program({"good.avi", "--json"}, dir.path());
    EXPECT_EQ(later.exit_status, 53);
    EXPECT_EQ(later.error_output,
              "vornelix: 'good.avi --json': File not found (error 53)\n"
              "vornelix: the report reads one file; --json and --check take several\n");
    const harness::RunResult help = harness::run_program({"--help"}, dir.path());
    EXPECT_NE(help.output.find("vornelix --json FILE...\n"), std::string::npos) << help.output;
}

// An output that did not take the whole document ends as the report's:
// 61 for a full disk, 141 for a reader gone, never 0.
TEST_F(JsonCommand, LostOutputEndsAsTheReportsDoes) {
    const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    const harness::ProgramResult onto_full =
        harness::Program({.args = {"--json", "good.avi"}, .cwd = dir.path(),
                          .output = harness::Stream::descriptor(full)})
            .wait();
    ::close(full);
    EXPECT_EQ(onto_full.exit_status, 61);
    const harness::ProgramResult gone =
        harness::Program({.args = {"--json", "good.avi"}, .cwd = dir.path(),
                          .output = harness::Stream::gone_reader()})
            .wait();
    EXPECT_EQ(gone.exit_status, 141);
}

// A device that fails under the document is the output's failure, not a
// document with an error: it unwinds out of the engine with its number.
TEST(JsonEngine, OutputFailureUnwindsWithItsNumber) {
    struct FailingSink final : vornelix::ByteSink {
        void write(vornelix::Text) override { throw vornelix::DeviceFailure{57}; }
    } sink;
    auto buffer = std::make_unique<vornelix::OutputBuffer>(sink);
    harness::TempDir dir;
    // A document larger than the output buffer: the engine itself writes.
    const std::string path = dir.write("index.avi", riff::large_index_file(20000));
    try {
        vornelix::write_json_document(path, *buffer);
        ADD_FAILURE() << "the document was written onto a failing output";
    } catch (const vornelix::DeviceFailure& failure) {
        EXPECT_EQ(failure.number, 57);
    }
}

// SIGINT and SIGTERM end the run at once with 130, in a wait for a FIFO's
// writer, for its bytes, or for a reader that takes nothing.
TEST_F(JsonCommand, SignalEndsTheRunWith130) {
    const std::string scripts[] = {
        "rm -f NONE.AVI; mkfifo NONE.AVI && exec \"$V\" --json NONE.AVI",
        "rm -f HALF.AVI; mkfifo HALF.AVI; (head -c 100 good.avi; exec sleep 30) > HALF.AVI & "
        "exec \"$V\" --json HALF.AVI",
        // A document of 10,000 index entries: more than a pipe holds.
        "rm -f OUT; mkfifo OUT; (exec sleep 30 < OUT) & exec \"$V\" --json index.avi > OUT",
    };
    for (const std::string& script : scripts)
        for (int signal_number : {SIGINT, SIGTERM}) {
            harness::ProgramOptions options{.cwd = dir.path(), .error = harness::Stream::dev_null()};
            options.script = script;
            options.signals = {{signal_number, 300ms}};
            options.time_bound = 20s;
            const harness::ProgramResult result = harness::Program(options).wait();
            ASSERT_TRUE(result.ended) << script;
            EXPECT_EQ(result.exit_status, 130) << script << " signal " << signal_number;
            EXPECT_TRUE(result.ended_after_signal.has_value()) << script;
        }
}

}  // namespace
