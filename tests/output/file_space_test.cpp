#include "output/file_space.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "output/block_ring.hpp"
#include "output/fd_sink.hpp"
#include "output/output_buffer.hpp"
#include "output/output_failure.hpp"
#include "temp_dir.hpp"

namespace vornelix {
namespace {

constexpr off_t mib = 1024 * 1024;

// The bytes of the disk that a file takes, by its allocated blocks.
off_t taken(int fd) {
    struct stat status;
    EXPECT_EQ(::fstat(fd, &status), 0);
    return static_cast<off_t>(status.st_blocks) * 512;
}

off_t size_of(int fd) {
    struct stat status;
    EXPECT_EQ(::fstat(fd, &status), 0);
    return status.st_size;
}

// The allocation is ext4's; elsewhere the space allocates nothing, which
// these cases could not tell from a fault.
bool on_ext4(const std::string& directory) {
    struct statfs file_system;
    return ::statfs(directory.c_str(), &file_system) == 0 && file_system.f_type == 0xEF53;
}

// The file size limit for one case, put back afterwards.
class SizeLimit {
public:
    explicit SizeLimit(off_t limit) {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        if (limit == 0) return;
        struct rlimit lowered = before_;
        lowered.rlim_cur = static_cast<rlim_t>(limit);
        set_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~SizeLimit() {
        if (set_) ::setrlimit(RLIMIT_FSIZE, &before_);
    }
    bool set() const { return set_; }

private:
    struct rlimit before_;
    bool set_ = false;
};

// Takes nothing: tells what the file took and errno as the write came.
class ProbeSink final : public ByteSink {
public:
    explicit ProbeSink(int fd) : fd_(fd) {}
    void write(Text) override {
        taken_ = taken(fd_);
        errno_ = errno;
    }
    off_t taken_ = -1;
    int errno_ = 0;

private:
    int fd_;
};

// Where the next megabyte is allocated, for where the next write would put
// it: past the end, never in a hole inside the file, never past the size
// limit; the size stays, and errno is the caller's.
TEST(FileSpace, AllocatesWhatTheNextWritePutsPastTheEndOfTheFileOnly) {
    harness::TempDir dir;
    if (!on_ext4(dir.path())) GTEST_SKIP() << "the temporary directory is not on ext4";
    struct Case {
        const char* name;
        off_t sparse_size;  // the file's size before, all of it a hole
        int access;         // O_WRONLY, O_WRONLY | O_APPEND (its offset at 0), O_RDONLY
        off_t size_limit;   // 0 for none
        off_t least, most;  // what the file takes afterwards
    };
    const Case cases[] = {
        {"an empty file at its end", 0, O_WRONLY, 0, mib, mib + 64 * 1024},
        {"a sparse file at its start", 8 * mib, O_WRONLY, 0, 0, 0},
        {"a sparse file appended to", 8 * mib, O_WRONLY | O_APPEND, 0, mib, mib + 64 * 1024},
        {"an empty file under a lower size limit", 0, O_WRONLY, 256 * 1024, 256 * 1024, 256 * 1024 + 4096},
        {"a file at its size limit", 8 * mib, O_WRONLY | O_APPEND, 8 * mib, 0, 0},
        // The allocation fails; the caller's errno stays.
        {"a file open only for reading", 0, O_RDONLY, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.write(std::string("space-") + c.name, "");
        ASSERT_EQ(::truncate(path.c_str(), c.sparse_size), 0);
        const int fd = ::open(path.c_str(), c.access);
        ASSERT_GE(fd, 0);
        const SizeLimit limit(c.size_limit);
        ASSERT_EQ(limit.set(), c.size_limit != 0);
        {
            FileSpace space = FileSpace::for_file(fd);
            ProbeSink probe(fd);
            const std::string bytes(mib, 'x');
            errno = EDOM;
            space.write(probe, Text(bytes));
            EXPECT_EQ(probe.errno_, EDOM);
            EXPECT_EQ(errno, EDOM);
            EXPECT_EQ(size_of(fd), c.sparse_size);
            EXPECT_GE(probe.taken_, c.least);
            EXPECT_LE(probe.taken_, c.most);
        }
        // The write put nothing: the room it had is given back whole.
        EXPECT_EQ(taken(fd), 0);
        EXPECT_EQ(size_of(fd), c.sparse_size);
        // Nothing inside the file: its first data, if any, lies at its old end.
        const off_t data = ::lseek(fd, 0, SEEK_DATA);
        if (data >= 0) {
            EXPECT_GE(data, c.sparse_size);
        }
        ::close(fd);
    }
}

// Off ext4 nothing is allocated: on tmpfs an allocation would be pages had
// and cleared before the write copies over them.
TEST(FileSpace, AllocatesNothingOnAnotherFileSystem) {
    struct statfs file_system;
    if (::statfs("/dev/shm", &file_system) != 0 || file_system.f_type != 0x01021994)
        GTEST_SKIP() << "no tmpfs at /dev/shm";
    char path[] = "/dev/shm/vornelix-space-XXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::unlink(path);
    FileSpace space = FileSpace::for_file(fd);
    ProbeSink probe(fd);
    const std::string bytes(mib, 'x');
    space.write(probe, Text(bytes));
    EXPECT_EQ(probe.taken_, 0);
    EXPECT_EQ(size_of(fd), 0);
    ::close(fd);
}

// An FdSink whose given write fails as a full disk, after the writes before
// it reached the file.
class FailingFileSink final : public ByteSink {
public:
    FailingFileSink(int fd, int fail_at) : sink_(fd), fail_at_(fail_at) {}
    void write(Text bytes) override {
        if (++writes_ == fail_at_) throw DeviceFailure{61};
        sink_.write(bytes);
    }

private:
    FdSink sink_;
    int fail_at_;
    int writes_ = 0;
};

// A report of several blocks, the last one short, written through the ring
// into a file takes the same disk as its bytes written plainly, whether it
// ends normally or by a failed write, written from the report's thread or
// the writing thread's, with the room of each write or more ahead: what the
// writes left of the room is given back at the end.
TEST(FileSpace, AReportThroughTheRingTakesNoMoreDiskThanItsBytes) {
    harness::TempDir dir;
    if (!on_ext4(dir.path())) GTEST_SKIP() << "the temporary directory is not on ext4";
    constexpr std::size_t block = 256 * 1024;
    std::string bytes(5 * block + 1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 23);
    struct Case {
        const char* name;
        std::size_t written_here;
        off_t room_ahead;
        int fail_at;  // 0: none
        off_t least_before_end;  // taken once every block is written
    };
    const Case cases[] = {
        {"the writing thread, each write's room", 0, 0, 0, 0},
        {"the writing thread, 8 MiB ahead", 0, 8 * mib, 0, 8 * mib},
        // The report's own writes reserve their own room only.
        {"the report's thread", bytes.size(), 8 * mib, 0, 0},
        {"a failed third write, 8 MiB ahead", 0, 8 * mib, 3, 0},
        {"a failed first write, 8 MiB ahead", 0, 8 * mib, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string through_ring = dir.write(std::string("ring-") + c.name, "");
        const int fd = ::open(through_ring.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        off_t taken_before_end = 0;  // a failure comes before it is seen
        {
            FailingFileSink sink(fd, c.fail_at);
            BlockRing ring(sink, block, FileSpace::for_file(fd), c.written_here, c.room_ahead);
            OutputBuffer buffer(ring);
            try {
                buffer.put(Text(bytes));
                buffer.flush();
                taken_before_end = taken(fd);
            } catch (const DeviceFailure&) {
            }
        }
        const off_t size = size_of(fd);
        EXPECT_EQ(harness::read_file(through_ring), bytes.substr(0, static_cast<std::size_t>(size)));
        EXPECT_EQ(size == static_cast<off_t>(bytes.size()), c.fail_at == 0);
        // The size in whole blocks, and one more that ext4 may take for the
        // tree of the file's extents.
        const off_t most = (size + 4095) / 4096 * 4096 + 4096;
        EXPECT_GE(taken_before_end, c.least_before_end);
        if (c.fail_at == 0 && c.least_before_end == 0) {
            EXPECT_LE(taken_before_end, most);
        }
        EXPECT_LE(taken(fd), most);
        ::close(fd);
    }
}

}  // namespace
}  // namespace vornelix
