// `vornelix --json FILE...` as a process: the command line, one document a
// line in the order given, the statuses, the standard error line, a lost
// output ending as the report's does, and a signal ending the run at once.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "json_check.hpp"
#include "json_run.hpp"
#include "output/output_buffer.hpp"
#include "pty_harness.hpp"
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
         {R"("chunks":[],"warnings":[],"streams":null,"verdict":null,"error":{"number":57,"text":"Device I/O error"},"size":null})"},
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
            options.time_bound = 20s;
            harness::Program program(options);
            // Sent once the program has its handler: before, the signal
            // would end the shell that starts it.
            ASSERT_TRUE(program.wait_until_catching(signal_number)) << script;
            program.signal(signal_number);
            const harness::ProgramResult result = program.wait();
            ASSERT_TRUE(result.ended) << script;
            EXPECT_EQ(result.exit_status, 130) << script << " signal " << signal_number;
        }
}

// A break keeps every document finished before it: they are written whole,
// then the status is 130; the one being made (here the open of a FIFO that
// never gets a writer) is left out. Into a file and into a pipe.
TEST_F(JsonCommand, BreakKeepsEveryFinishedDocument) {
    const std::string one = harness::run_program({"--json", "good.avi"}, dir.path()).output;
    ASSERT_EQ(lines_of(one).size(), 1u);
    ASSERT_EQ(::mkfifo((dir.path() + "/NONE.AVI").c_str(), 0600), 0);
    for (const bool into_pipe : {false, true})
        for (const int signal_number : {SIGINT, SIGTERM}) {
            SCOPED_TRACE(std::string(into_pipe ? "pipe " : "file ") + std::to_string(signal_number));
            const std::string out_path = dir.path() + "/out.jsonl";
            harness::Program program(
                {.args = {"--json", "good.avi", "good.avi", "NONE.AVI"},
                 .cwd = dir.path(),
                 .output = into_pipe ? harness::Stream::pipe() : harness::Stream::file(out_path),
                 .time_bound = 20s});
            std::string written;
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (written.size() < 2 * one.size() && std::chrono::steady_clock::now() < deadline) {
                if (into_pipe)
                    written += harness::read_until_quiet(program.output_pipe(), 10ms);
                else
                    written = harness::read_file(out_path);
            }
            EXPECT_EQ(written, one + one);
            EXPECT_FALSE(program.exit_status_now().has_value());
            program.signal(signal_number);
            const harness::ProgramResult result = program.wait();
            EXPECT_EQ(result.exit_status, 130);
            if (into_pipe)
                written += harness::read_until_quiet(program.output_pipe(), 10ms);
            else
                written = harness::read_file(out_path);
            EXPECT_EQ(written, one + one);
        }
}

// A break while a finished document is being written down a pipe waits for
// it, as long as the reader takes it; then the run ends with 130 and the
// next file is never begun.
TEST_F(JsonCommand, BreakWhileAFinishedDocumentIsWrittenWaitsForIt) {
    // Larger than the pipe holds, smaller than the output buffer: it is
    // written only once whole.
    dir.write("mid.avi", riff::large_index_file(5000));
    const std::string whole = harness::run_program({"--json", "mid.avi"}, dir.path()).output;
    ASSERT_GT(whole.size(), 256u * 1024);
    ASSERT_LT(whole.size(), vornelix::OutputBuffer::capacity);
    ASSERT_EQ(::mkfifo((dir.path() + "/NONE.AVI").c_str(), 0600), 0);
    for (const int signal_number : {SIGINT, SIGTERM}) {
        harness::Program program({.args = {"--json", "mid.avi", "NONE.AVI"},
                                  .cwd = dir.path(),
                                  .output = harness::Stream::pipe(),
                                  .time_bound = 20s});
        const int pipe = program.output_pipe();
        ::fcntl(pipe, F_SETPIPE_SZ, 64 * 1024);
        // The pipe is full: the program waits in the document's write.
        int held = 0;
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (held < 64 * 1024 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(2ms);
            ::ioctl(pipe, FIONREAD, &held);
        }
        ASSERT_GE(held, 64 * 1024);
        program.signal(signal_number);
        const std::string written = harness::read_until_quiet(pipe, 2s);
        EXPECT_EQ(program.wait().exit_status, 130);
        EXPECT_EQ(written, whole);
    }
}

// A write that fails is told on standard error as the report tells it, with
// the file whose document it was.
TEST_F(JsonCommand, FailedWriteIsToldOnStandardError) {
    const harness::RunResult report = [&] {
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        harness::ProgramResult run = harness::Program({.args = {"good.avi"}, .cwd = dir.path(),
                                                       .output = harness::Stream::descriptor(full)})
                                         .wait();
        ::close(full);
        return run;
    }();
    EXPECT_EQ(report.error_output, "vornelix: good.avi: Disk full (error 61)\n");
    // A document written once whole, and one larger than the output buffer,
    // which fails while it is made; the run ends at the first.
    dir.write("huge.avi", riff::large_index_file(20000));
    for (const char* file : {"good.avi", "huge.avi"}) {
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        const harness::ProgramResult json =
            harness::Program({.args = {"--json", file, "good.avi"}, .cwd = dir.path(),
                              .output = harness::Stream::descriptor(full)})
                .wait();
        ::close(full);
        EXPECT_EQ(json.exit_status, 61);
        EXPECT_EQ(json.error_output, "vornelix: " + std::string(file) + ": Disk full (error 61)\n");
    }
}

}  // namespace
