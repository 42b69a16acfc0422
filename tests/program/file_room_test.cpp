// The disk room the program reserves ahead of its writes past the end of an
// output file on ext4: at every ending the program controls (the normal end,
// a break, a signal it catches, the JSON document's end on a termination)
// none of it stays allocated past the file's end; SIGKILL, which nothing can
// catch, leaves at most what the manual says.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>

#include "fifo_input.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

constexpr off_t mib = 1024 * 1024;

struct Disk {
    off_t size, taken;  // taken: by the allocated blocks
};

Disk disk_of(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return {status.st_size, static_cast<off_t>(status.st_blocks) * 512};
}

// What is allocated past the end: beyond the size rounded up to ext4's
// blocks, and the few blocks that ext4 may take for the tree of the file's
// extents on a busy disk (a room not given back is hundreds of them).
off_t past_end(const Disk& disk) {
    const off_t whole_blocks = (disk.size + 4095) / 4096 * 4096 + 16 * 4096;
    return disk.taken > whole_blocks ? disk.taken - whole_blocks : 0;
}

bool on_ext4(const std::string& directory) {
    struct statfs file_system;
    return ::statfs(directory.c_str(), &file_system) == 0 && file_system.f_type == 0xEF53;
}

TEST(FileRoom, NothingStaysAllocatedPastTheEndAtAnEndingTheProgramControls) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int signal;        // 0: the input is a file and the run ends by itself
        off_t written;     // the output's size before the signal
        int status;
        off_t most_left;   // past the end afterwards
    };
    const Case cases[] = {
        {"the normal end", {"big.avi"}, 0, 0, 0, 0},
        {"the JSON document's normal end", {"--json", "big.avi"}, 0, 0, 0, 0},
        {"a break, the writing thread running", {"feed.avi"}, SIGINT, 6 * mib, 130, 0},
        {"a break before the thread", {"feed.avi"}, SIGINT, 1, 130, 0},
        {"a signal that ends the run by itself", {"feed.avi"}, SIGUSR1, 6 * mib, 128 + SIGUSR1, 0},
        {"a termination of the JSON document", {"--json", "feed.avi"}, SIGTERM, 2 * mib, 130, 0},
        // The manual: up to 8 MiB.
        {"SIGKILL", {"feed.avi"}, SIGKILL, 6 * mib, 128 + SIGKILL, 8 * mib},
    };
    constexpr int promised = 1000000, fed = 60000;  // fed: a report of about 11 MiB
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir dir;
        if (!on_ext4(dir.path())) GTEST_SKIP() << "the temporary directory is not on ext4";
        dir.write("big.avi", riff::large_index_file(fed));
        const std::string out = dir.path() + "/out";
        harness::FifoInput input(dir, "feed.avi");
        harness::Program program({.args = c.args, .cwd = dir.path(), .output = harness::Stream::file(out)});
        if (c.signal != 0) {
            input.feed(riff::concat({"RIFF", riff::le32(16 * promised + 12), "AVI ", "idx1",
                                     riff::le32(16 * promised)}));
            const int entries = c.written == 1 ? 10 : fed;
            for (int i = 0; i < entries; ++i) input.feed(riff::index_entry(4 + 32 * i));
            // The room is reserved with the first write: the signal comes
            // once the output is that large, whatever is being written then.
            while (disk_of(out).size < c.written && !program.exit_status_now())
                std::this_thread::sleep_for(1ms);
            program.signal(c.signal);
        }
        const harness::ProgramResult run = program.wait();
        EXPECT_EQ(run.exit_status, c.status);
        const Disk disk = disk_of(out);
        EXPECT_GE(disk.size, c.written);
        EXPECT_LE(past_end(disk), c.most_left) << disk.size << " bytes, " << disk.taken << " taken";
    }
}

}  // namespace
