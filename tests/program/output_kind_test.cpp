// The report reaches its reader on every kind of output, or the run fails:
// only a pipe, a FIFO or a terminal's slave side is reopened; anything else
// (a terminal's master side above all, whose reopen makes a new terminal
// that nobody reads) is written as it was given.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "program_run.hpp"
#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

// Both ends of one kind of output: the program's, and the test's to read
// (-1 where what arrives is read from a file, or nowhere).
struct OutputEnds {
    int program = -1;
    int reader = -1;
    std::string file;  // read after the run
};

enum class Kind { pipe, fifo, socket, file, terminal_slave, terminal_master, dev_null };

OutputEnds make_output(Kind kind, const harness::TempDir& dir) {
    OutputEnds ends;
    int two[2];
    switch (kind) {
    case Kind::pipe:
        if (::pipe(two) == 0) ends = {two[1], two[0]};
        break;
    case Kind::fifo: {
        const std::string path = dir.path() + "/OUT";
        ::mkfifo(path.c_str(), 0600);
        ends.reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        ends.program = ::open(path.c_str(), O_WRONLY);
        break;
    }
    case Kind::socket:
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, two) == 0) ends = {two[1], two[0]};
        break;
    case Kind::file:
        ends.file = dir.path() + "/out.hdr";
        ends.program = ::open(ends.file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case Kind::terminal_slave:
    case Kind::terminal_master: {
        int master = -1, slave = -1;
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) break;
        // What the master side writes arrives as the slave's input: taken raw,
        // with no echo, it is read as it was written.
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        ends = kind == Kind::terminal_slave ? OutputEnds{slave, master} : OutputEnds{master, slave};
        break;
    }
    case Kind::dev_null:
        ends.program = ::open("/dev/null", O_WRONLY);
        break;
    }
    return ends;
}

struct OutputKindRow {
    const char* name;
    Kind kind;
};

class OutputKind : public testing::TestWithParam<OutputKindRow> {};

TEST_P(OutputKind, ReportArrivesWholeAndTheRunEndsWell) {
    harness::TempDir dir;
    dir.write("2-Frames.AVI", riff::two_frames_sample());
    const OutputEnds ends = make_output(GetParam().kind, dir);
    ASSERT_GE(ends.program, 0);
    harness::ProgramResult result;
    {
        harness::ProgramOptions options{.args = {"2-Frames.AVI"},
                                        .cwd = dir.path(),
                                        .output = harness::Stream::descriptor(ends.program),
                                        .error = harness::Stream::dev_null()};
        options.time_bound = 10s;
        result = harness::Program(options).wait();
    }
    ASSERT_TRUE(result.ended) << "still running at the limit";
    EXPECT_EQ(result.exit_status, 0);
    if (GetParam().kind == Kind::dev_null) {
        ::close(ends.program);
        return;
    }
    const std::string arrived =
        ends.reader >= 0 ? harness::read_until_quiet(ends.reader, std::chrono::milliseconds(200)) : harness::read_file(ends.file);
    if (ends.reader >= 0) ::close(ends.reader);
    // Only now: a terminal's master side that closes takes its slave's input along.
    ::close(ends.program);
    EXPECT_NE(arrived.find("Vornelix V1.00"), std::string::npos) << arrived;
    EXPECT_TRUE(arrived.ends_with("Suggested use VORNELIX filename.AVI > filename.HDR\r\n"))
        << arrived;
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, OutputKind,
    testing::Values(OutputKindRow{"pipe", Kind::pipe}, OutputKindRow{"fifo", Kind::fifo},
                    OutputKindRow{"socket", Kind::socket}, OutputKindRow{"file", Kind::file},
                    OutputKindRow{"terminal_slave", Kind::terminal_slave},
                    OutputKindRow{"terminal_master", Kind::terminal_master},
                    OutputKindRow{"dev_null", Kind::dev_null}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
