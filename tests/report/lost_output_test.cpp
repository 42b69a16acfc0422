// Standard output that fails under the report: each failure of the system's
// write ends the run as its kind says, and nothing is read after it.
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "engine_run.hpp"
#include "output/fd_sink.hpp"
#include "riff_builder.hpp"
#include "string_sink.hpp"

namespace vornelix {
namespace {

// What the system's write does in a run: takes `accept` bytes, then fails
// `failures` times (-1: for ever) with `error`, then takes everything.
struct WriteScript {
    std::size_t accept = 0;
    int error = 0;
    int failures = -1;
    int input_fd = -1;  // the input file, whose position is noted at the failure

    std::string taken;
    std::vector<std::string> refused;  // what each failing write was offered
    off_t input_position_at_failure = -1;
};

WriteScript* script = nullptr;  // a system write is a plain function

ssize_t scripted_write(int, const void* bytes, std::size_t n) {
    WriteScript& s = *script;
    const std::string offered(static_cast<const char*>(bytes), n);
    if (s.taken.size() < s.accept || s.failures == 0) {
        const std::size_t take = s.failures == 0 ? n : std::min(n, s.accept - s.taken.size());
        s.taken += offered.substr(0, take);
        return static_cast<ssize_t>(take);
    }
    if (s.refused.empty()) s.input_position_at_failure = ::lseek(s.input_fd, 0, SEEK_CUR);
    s.refused.push_back(offered);
    if (s.failures > 0) --s.failures;
    errno = s.error;
    return -1;
}

// The input read in order as a device, so that the report is put out before
// every read and a read moves the file's position.
int input_file(const std::string& bytes) {
    const int fd = ::memfd_create("vornelix-input", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("memfd failed");
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// The whole run on that input (through a duplicate of its descriptor, which
// shares its position), with a break already requested if asked.
Ending run_into(ByteSink& sink, int input_fd, bool break_first = false) {
    return harness::run_engine(harness::descriptor_input(input_fd, InputKind::device), sink,
                               {.break_requested = break_first});
}

TEST(LostOutput, EachWriteFailureEndsTheRunAsItsKindSays) {
    const std::string file = riff::large_index_file(2000);
    std::string whole;
    {
        StringSink sink;
        const int fd = input_file(file);
        run_into(sink, fd);
        ::close(fd);
        whole = sink.bytes();
    }
    ASSERT_GT(whole.size(), 1000u);

    struct Case {
        const char* name;
        int error;
        int failures;
        bool break_first;
        int status;
        std::string error_report_text;  // the attempted report's text; empty: none attempted
    };
    const Case cases[] = {
        {"ENOSPC", ENOSPC, -1, false, 61, "Disk full"},
        {"EFBIG", EFBIG, -1, false, 61, "Disk full"},
        {"EDQUOT", EDQUOT, -1, false, 61, "Disk full"},
        {"EIO", EIO, -1, false, 57, "Device I/O error"},
        {"EPIPE", EPIPE, -1, false, 141, ""},
        {"EAGAIN, then the writes go on", EAGAIN, 2, false, 0, ""},
        // A signal whose handler does not restart the write.
        {"EINTR, then the writes go on", EINTR, 2, false, 0, ""},
        {"ENOSPC under *Break*", ENOSPC, -1, true, 130, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteScript s{
            .accept = c.break_first ? 0u : 100u, .error = c.error, .failures = c.failures};
        s.input_fd = input_file(file);
        script = &s;
        const int always_writable = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        FdSink sink(always_writable, scripted_write);
        const Ending ending = run_into(sink, s.input_fd, c.break_first);
        const off_t input_position_at_end = ::lseek(s.input_fd, 0, SEEK_CUR);
        ::close(always_writable);
        ::close(s.input_fd);
        script = nullptr;

        EXPECT_EQ(exit_status(ending), c.status);
        ASSERT_FALSE(s.refused.empty());
        if (c.failures > 0) {
            // Waited on: the report arrives whole, no byte lost or doubled.
            EXPECT_EQ(s.taken, whole);
            continue;
        }
        EXPECT_EQ(s.input_position_at_failure, input_position_at_end)
            << "the file was read after the failure";
        if (c.break_first) {
            EXPECT_EQ(s.taken, "");
            EXPECT_EQ(s.refused.back(), "*Break*");
            continue;
        }
        EXPECT_EQ(s.taken, whole.substr(0, 100));
        if (c.error_report_text.empty()) {
            EXPECT_EQ(s.refused.size(), 1u) << "written after the reader had gone";
        } else {
            // The error report is attempted once; its failure is ignored.
            ASSERT_EQ(s.refused.size(), 2u);
            EXPECT_TRUE(s.refused[1].starts_with("\r\n" + c.error_report_text +
                                                 " in line No line number in module VORNELIX"))
                << s.refused[1];
        }
    }
}

}  // namespace
}  // namespace vornelix
