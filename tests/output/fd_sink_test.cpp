// The report's bytes into a descriptor: a blocking pipe that the program could
// not reopen non-blocking is written a pipe's atomic piece at a time, each
// after a wait for room, so that a break can still end the wait; a write that
// takes nothing is a failure of the device.
#include "output/fd_sink.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/ending.hpp"
#include "core/run_time_error.hpp"
#include "output/output_failure.hpp"
#include "posted_break.hpp"

namespace vornelix {
namespace {

std::vector<std::size_t>* offered = nullptr;  // a system write is a plain function

// The system's write, noting how much each call was offered.
ssize_t noted_write(int fd, const void* bytes, std::size_t n) {
    offered->push_back(n);
    return ::write(fd, bytes, n);
}

// A report of `size` bytes that shows a byte lost, doubled or moved.
std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + (i * 7 + i / 251) % 26);
    return bytes;
}

struct Pipe {
    int read_end = -1, write_end = -1;
    Pipe() {
        int ends[2];
        if (::pipe(ends) == 0) {
            read_end = ends[0];
            write_end = ends[1];
        }
    }
    ~Pipe() {
        if (read_end >= 0) ::close(read_end);
        if (write_end >= 0) ::close(write_end);
    }
};

// A reader that takes the pipe in small reads gets every byte, and no write
// was offered more than a pipe takes at once when it has room.
TEST(FdSink, BlockingPipeIsWrittenAPieceAtATimeAfterEachWait) {
    Pipe pipe;
    ASSERT_GE(pipe.write_end, 0);
    const std::string report = patterned(1 << 20);
    std::string received;
    std::thread reader([&] {
        char bytes[1000];
        ssize_t n;
        while ((n = ::read(pipe.read_end, bytes, sizeof bytes)) > 0) received.append(bytes, static_cast<std::size_t>(n));
    });
    std::vector<std::size_t> pieces;
    offered = &pieces;
    {
        FdSink sink(pipe.write_end, noted_write);
        sink.wait_for_room_before_each_write();
        sink.write(report);
        sink.write("end");
    }
    offered = nullptr;
    ::close(pipe.write_end);
    pipe.write_end = -1;
    reader.join();
    EXPECT_EQ(received, report + "end");
    ASSERT_GE(pieces.size(), report.size() / PIPE_BUF);
    for (const std::size_t piece : pieces) EXPECT_LE(piece, std::size_t{PIPE_BUF});
}

// A blocking pipe nobody reads: after a break the wait lasts only a moment,
// the run ends by the break, and from then on what the pipe cannot take is
// dropped at once instead of blocking the ending.
TEST(FdSink, BlockingPipeNobodyReadsIsGivenUpAfterABreak) {
    Pipe pipe;
    ASSERT_GE(pipe.write_end, 0);
    harness::PostedBreak breaks;
    FdSink sink(pipe.write_end);
    sink.wait_for_room_before_each_write();
    sink.end_waits_on_break(breaks);
    breaks.post();
    const std::string report = patterned(1 << 20);
    try {
        sink.write(report);
        ADD_FAILURE() << "the write into a full pipe returned";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.reason, EndingReason::user_break);
    }
    sink.write("*Break*");  // dropped: the pipe is still full
    ::close(pipe.write_end);
    pipe.write_end = -1;
    std::string held;
    char bytes[4096];
    ssize_t n;
    while ((n = ::read(pipe.read_end, bytes, sizeof bytes)) > 0) held.append(bytes, static_cast<std::size_t>(n));
    // What the pipe took is the report's beginning, nothing after it.
    ASSERT_FALSE(held.empty());
    EXPECT_LT(held.size(), report.size());
    EXPECT_EQ(held, report.substr(0, held.size()));
}

ssize_t takes_nothing(int, const void*, std::size_t) { return 0; }

// A write that takes nothing and gives no error would be made again for ever:
// it is the device failing.
TEST(FdSink, WriteThatTakesNothingIsADeviceError) {
    FdSink sink(1, takes_nothing);
    try {
        sink.write("report");
        ADD_FAILURE() << "the write returned";
    } catch (const DeviceFailure& failure) {
        EXPECT_EQ(failure.number, error::device_io_error);
    }
}

}  // namespace
}  // namespace vornelix
