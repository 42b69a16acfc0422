// The program with a standard output that fails under it: a full disk, a file
// size limit, a reader that leaves, a non-blocking pipe read slowly. A report
// that did not reach its reader whole never ends with status 0.
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fifo_input.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using riff::chunk;

class FailingOutput : public testing::Test {
protected:
    harness::TempDir dir;

    harness::ProgramResult run_onto(int fd, const std::string& name) {
        return harness::Program(
                   {.args = {name}, .cwd = dir.path(), .output = harness::Stream::descriptor(fd)})
            .wait();
    }
    // The program started with its standard output into a pipe; the test
    // holds the read end.
    std::unique_ptr<harness::Program> start_into_pipe(const std::string& name,
                                                      bool non_blocking = false) {
        return std::make_unique<harness::Program>(harness::ProgramOptions{
            .args = {name}, .cwd = dir.path(), .output = harness::Stream::pipe(non_blocking)});
    }
};

// The normal end whose closing lines cannot be written is error 61; an error
// whose own report cannot be written keeps its number.
TEST_F(FailingOutput, FullDiskEndsTheRunWithDiskFull) {
    dir.write("good.avi", riff::two_frames_sample());
    dir.write("bad.avi", riff::file(chunk("big ", "", 2147483647)));
    struct Case {
        const char* name;
        int status;
        const char* told;
    };
    for (const Case c : {Case{"good.avi", 61, "vornelix: good.avi: Disk full (error 61)\n"},
                         Case{"bad.avi", 6, "vornelix: bad.avi: Overflow (error 6)\n"}}) {
        const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        const harness::RunResult run = run_onto(full, c.name);
        ::close(full);
        EXPECT_EQ(run.exit_status, c.status) << c.name;
        EXPECT_EQ(run.error_output, c.told) << c.name;
    }
}

// `ulimit -f`: the limit arrives as a failed write, not as a signal; the
// report is cut where the limit is, and nothing but its beginning is there.
TEST_F(FailingOutput, FileSizeLimitEndsTheRunWithDiskFull) {
#ifdef VORNELIX_COVERAGE_BUILD
    GTEST_SKIP() << "the profile's file passes the limit before the program starts";
#endif
    dir.write("big.avi", riff::large_index_file(2000));
    const std::string whole = harness::run_program({"big.avi"}, dir.path()).output;
    // `ulimit -f 1` as the shell sets it: 512 bytes.
    const harness::RunResult run =
        harness::Program({.args = {"big.avi"}, .cwd = dir.path(), .limits = {{RLIMIT_FSIZE, 512}}}).wait();
    EXPECT_EQ(run.exit_status, 61);
    EXPECT_EQ(run.error_output, "vornelix: big.avi: Disk full (error 61)\n");
    ASSERT_FALSE(run.output.empty());
    EXPECT_LT(run.output.size(), whole.size());
    EXPECT_EQ(run.output, whole.substr(0, run.output.size()));
}

// `vornelix feed.avi | head -c 100`: once the reader has gone the run stops at
// its next write with status 141 and says nothing. The input is a FIFO that
// never ends, so a run that read on would wait on it for ever.
TEST_F(FailingOutput, ReaderLeavingEndsTheRunAtOnceWithStatus141) {
    harness::FifoInput input(dir, "feed.avi");
    // The report of what is fed (130 bytes an entry) is more than the output
    // pipe holds, widened by the program to 1 MiB: a write waits for the
    // reader when it leaves. The entries fit into the FIFO, widened too.
    constexpr int promised = 100000, fed = 20000;
    if (!input.hold(1024 * 1024)) GTEST_SKIP() << "no FIFO of 1 MiB here";
    input.feed(riff::concat({"RIFF", riff::le32(16 * promised + 12), "AVI ", "idx1",
                             riff::le32(16 * promised)}));
    for (int i = 0; i < fed; ++i) input.feed(riff::index_entry(4 + 32 * i));
    const auto program = start_into_pipe("feed.avi");
    std::string head;
    char bytes[100];
    while (head.size() < sizeof bytes) {
        const ssize_t n = ::read(program->output_pipe(), bytes, sizeof bytes - head.size());
        if (n <= 0) break;
        head.append(bytes, static_cast<std::size_t>(n));
    }
    program->close_output_pipe();
    EXPECT_EQ(head.size(), 100u);
    const harness::RunResult run = program->wait();
    EXPECT_EQ(run.exit_status, 141);
    EXPECT_EQ(run.error_output, "");
}

// A non-blocking pipe whose reader takes its time: every byte still arrives.
TEST_F(FailingOutput, NonBlockingPipeReadSlowlyGetsTheWholeReport) {
    dir.write("big.avi", riff::large_index_file(20000));
    const std::string whole = harness::run_program({"big.avi"}, dir.path()).output;
    const auto program = start_into_pipe("big.avi", true);
    std::string received;
    char bytes[4096];
    for (;;) {
        const ssize_t n = ::read(program->output_pipe(), bytes, sizeof bytes);
        if (n <= 0) break;
        received.append(bytes, static_cast<std::size_t>(n));
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    program->close_output_pipe();
    const harness::RunResult run = program->wait();
    EXPECT_EQ(run.exit_status, 0);
    // The file is an index alone, whose entries name no chunk: the one finding.
    EXPECT_EQ(run.error_output,
              "vornelix: big.avi: warning: offset 20: 20000 entries of the idx1 at offset 12 name no "
              "chunk of its id and length at its offset [index-entry-dangling]\n");
    EXPECT_EQ(received.size(), whole.size());
    EXPECT_TRUE(received == whole) << "the report arrived changed";
}

}  // namespace
