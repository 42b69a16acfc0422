#include "input/open_binary.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/ending.hpp"
#include "core/run_time_error.hpp"
#include "posted_break.hpp"
#include "report_harness.hpp"

namespace vornelix {
namespace {

// The run-time error that opening `tail` raises, or 0.
int open_error(const std::string& tail) {
    try {
        open_binary(file_name_from_tail(tail));
    } catch (const RunTimeError& failure) {
        return failure.number;
    }
    return 0;
}

// The first four bytes of the file that `tail` opens, or the run-time error.
std::string opened(const std::string& tail) {
    try {
        BinaryFile file = open_binary(file_name_from_tail(tail));
        char field[4];
        file.read_bytes(field, 4);
        return std::string(field, 4);
    } catch (const RunTimeError& failure) {
        return "error " + std::to_string(failure.number);
    }
}

TEST(OpenBinary, HostFailuresAsRunTimeErrors) {
    harness::TempDir dir;
    const std::string d = dir.path();
    dir.write("plain.avi", "data");
    ASSERT_EQ(::mkdir((d + "/sub").c_str(), 0700), 0);
    ASSERT_EQ(::symlink("LOOP.AVI", (d + "/LOOP.AVI").c_str()), 0);  // names itself
    struct Case {
        std::string tail;
        int error;
    };
    const Case cases[] = {
        {d + "/missing.avi", error::file_not_found},
        {d + "/nodir/missing.avi", error::path_not_found},
        {d + "/plain.avi/missing.avi", error::path_not_found},  // a file as a directory
        {d + "/plain.avi/", error::path_not_found},
        {d + "/LOOP.AVI", error::path_file_access_error},  // ELOOP
        {d + "/sub", error::path_file_access_error},            // a directory
        {d + "/sub/", error::path_file_access_error},
        {d + "/*.avi", error::bad_file_name},
        {d + "/plain.av?", error::bad_file_name},
        {d + "/" + std::string(300, 'a'), error::bad_file_name},  // ENAMETOOLONG
        {d + "/plain.avi", 0},
        {d + "/PLAIN.AVI", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(open_error(c.tail), c.error) << c.tail;
    const std::vector<std::string> expected_names = {"LOOP.AVI", "plain.avi", "sub"};
    EXPECT_EQ(dir.names(), expected_names) << "a failed open creates nothing";
}

TEST(OpenBinary, EmptyNameIsBadFileNameOrNumber) {
    try {
        open_binary(FileName{"", ""});
        ADD_FAILURE() << "an empty name opened";
    } catch (const RunTimeError& failure) {
        EXPECT_EQ(failure.number, error::bad_file_name_or_number);
    }
}

TEST(OpenBinary, WildcardOnlyInTheLastComponent) {
    harness::TempDir dir;
    dir.write("a*b/clip.avi", "clip");
    EXPECT_EQ(opened(dir.path() + "/a*b/clip.avi"), "clip");
}

TEST(OpenBinary, ReservedDeviceNames) {
    const int com1 = ::access("/dev/ttyS0", F_OK) == 0 ? error::bad_file_mode
                                                        : error::device_unavailable;
    const int com2 = ::access("/dev/ttyS1", F_OK) == 0 ? error::bad_file_mode
                                                        : error::device_unavailable;
    struct Case {
        std::string tail;
        int error;
    };
    const Case cases[] = {
        {"KYBD:", error::bad_file_mode}, {"scrn:", error::bad_file_mode},
        {"Cons:", error::bad_file_mode}, {"lpt1:", error::bad_file_mode},
        {"LPT2:", error::bad_file_mode}, {"lpt3:x.avi", error::bad_file_mode},
        {"pipe:", error::device_unavailable}, {"com1:9600,n,8,1", com1},
        {"COM2:", com2},
        {"lpt4:", error::file_not_found},  // not reserved: an ordinary missing name
        {"lpt1", error::file_not_found},   // no colon: an ordinary name
    };
    harness::TempDir dir;
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const Case& c : cases) EXPECT_EQ(open_error(c.tail), c.error) << c.tail;
    EXPECT_TRUE(dir.names().empty()) << "nothing created";
    std::filesystem::current_path(here);
}

// Each component: the spelling as typed, else its upper-cased form, else the
// first entry equal to it ignoring case in byte order.
TEST(OpenBinary, NameResolvedIgnoringCaseComponentByComponent) {
    harness::TempDir dir;
    const std::string d = dir.path();
    dir.write("videos/clip.avi", "clip");
    dir.write("several/Take.avi", "Take");
    dir.write("several/take.avi", "take");
    dir.write("several/tAKE.avi", "tAKE");
    dir.write("exact/CLIP.AVI", "CLIP");
    dir.write("exact/clip.avi", "clip");
    dir.write("upper/CLIP.AVI", "CLIP");
    dir.write("upper/Clip.avi", "Clip");
    dir.write("sub/a.avi", "suba");
    ASSERT_EQ(::mkdir((d + "/SUB").c_str(), 0700), 0);  // empty, beside sub
    dir.write("letters/abcdefghijklmnopqrstuvwxyz.avi", "a..z");
    struct Case {
        std::string tail;
        std::string first_bytes;
    };
    const Case cases[] = {
        {d + "/videos/Clip.AVI", "clip"},
        {d + "/VIDEOS/CLIP.AVI", "clip"},
        {d + "/several/take.avi", "take"},  // typed spelling among the matches
        {d + "/several/tAKE.avi", "tAKE"},
        {d + "/several/TaKe.avi", "Take"},  // else the first in byte order
        {d + "/exact/clip.avi", "clip"},    // the typed spelling first
        {d + "/exact/Clip.avi", "CLIP"},    // then the upper-cased one
        {d + "/upper/clip.avi", "CLIP"},    // the upper-cased one before a match
        {d + "/upper/clIP.avi", "CLIP"},
        {d + "/sub/a.avi", "suba"},         // not the empty SUB beside it
        // Every letter matched ignoring case, in names of this test's own.
        {d + "/LETTERS/ABCDEFGHIJKLMNOPQRSTUVWXYZ.AVI", "a..z"},
        // After . and .. the names are matched in the directory reached.
        {d + "/./videos/Clip.AVI", "clip"},
        {d + "/sub/../videos/Clip.AVI", "clip"},
        {d + "/letters/../VIDEOS/./CLIP.AVI", "clip"},
    };
    for (const Case& c : cases) EXPECT_EQ(opened(c.tail), c.first_bytes) << c.tail;
}

TEST(OpenBinary, DeviceOpensAndReadsNothing) {
    BinaryFile file = open_binary(file_name_from_tail("/dev/null"));
    // A device cannot be positioned: the seek leaves it where it was.
    file.seek_to_position(5);
    EXPECT_EQ(file.offset(), 0);
    char field[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    file.read_bytes(field, 8);
    EXPECT_EQ(std::string(field, 8), std::string(8, '\0'));
    EXPECT_TRUE(file.at_end());
}

// A typed path that exists is opened without reading a directory: one that
// may be searched but not listed (0711) holds it. Run as an ordinary user,
// since root reads every directory.
TEST(OpenBinary, TypedPathInADirectoryThatCannotBeListed) {
    harness::TempDir dir;
    const std::string hidden = dir.path() + "/hidden";
    dir.write("hidden/clip.avi", "clip");
    dir.write("hidden/CLIP2.AVI", "CLP2");
    // Searchable but listable by no one, its owner included: the test runs as
    // an ordinary user who owns the directory, or as root switched to nobody.
    ASSERT_EQ(::chmod(hidden.c_str(), 0111), 0);
    ASSERT_EQ(::chmod((hidden + "/clip.avi").c_str(), 0644), 0);
    ASSERT_EQ(::chmod((hidden + "/CLIP2.AVI").c_str(), 0644), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
        if (::opendir(hidden.c_str()) != nullptr) ::_exit(124);  // listable after all
        // 1: typed spelling; 2: upper-cased; 3: a match, which needs the listing.
        const bool typed = opened(hidden + "/clip.avi") == "clip";
        const bool upper = opened(hidden + "/clip2.avi") == "CLP2";
        const bool listed = open_error(hidden + "/Clip.avi") == error::file_not_found;
        ::_exit(typed && upper && listed ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Listable again, so that the directory can be removed.
    ASSERT_EQ(::chmod(hidden.c_str(), 0755), 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 125) GTEST_SKIP() << "no ordinary user to run as here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "124: listable anyway; 1: not found as it should be";
}

// A FIFO is opened as cat opens it: the first read waits for a writer, and
// what a late writer sends is read, from where a seek before it put the
// position; the writer's own open never waits.
TEST(OpenBinary, FifoWaitsForALateWriter) {
    harness::TempDir dir;
    const std::string path = dir.path() + "/FIFO.AVI";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    harness::PostedBreak notice;
    BinaryFile file = open_binary(file_name_from_tail(path), &notice);
    file.seek_to_position(3);
    EXPECT_EQ(file.offset(), 2);
    std::thread writer([&path] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const int fd = ::open(path.c_str(), O_WRONLY);
        if (fd >= 0 && ::write(fd, "RIFF", 4) == 4) ::close(fd);
    });
    char field[8];
    file.read_bytes(field, 8);
    writer.join();
    EXPECT_EQ(std::string(field, 8), std::string("FF\0\0\0\0\0\0", 8));
    EXPECT_TRUE(file.at_end());
    EXPECT_EQ(file.offset(), 4);
}

// A step far ahead on a stream whose bytes never run dry (/dev/zero, read as
// a pipe would be) reads and throws them away; a break ends it as it ends a
// wait.
TEST(OpenBinary, BreakEndsAStepOverAStream) {
    const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    harness::PostedBreak notice;
    BinaryFile file(fd, InputKind::stream, &notice);
    file.seek_to_position(2000000000);
    notice.post();
    std::optional<EndingReason> ended;
    try {
        char field[8];
        file.read_bytes(field, 8);
    } catch (const ProgramEnd& end) {
        ended = end.reason;
    }
    EXPECT_EQ(ended, EndingReason::user_break);
}

// Waits that a break ends: a FIFO that never gets a writer, and one whose
// writer sends nothing.
TEST(OpenBinary, BreakEndsTheWaitOnAFifo) {
    for (const bool with_writer : {false, true}) {
        SCOPED_TRACE(with_writer ? "silent writer" : "no writer");
        harness::TempDir dir;
        const std::string path = dir.path() + "/FIFO.AVI";
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        harness::PostedBreak notice;
        BinaryFile file = open_binary(file_name_from_tail(path), &notice);
        const int writer = with_writer ? ::open(path.c_str(), O_WRONLY | O_NONBLOCK) : -1;
        std::thread requester([&notice] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            notice.post();
        });
        std::optional<EndingReason> ended;
        try {
            char field[4];
            file.read_bytes(field, 4);
        } catch (const ProgramEnd& end) {
            ended = end.reason;
        }
        requester.join();
        if (writer >= 0) ::close(writer);
        EXPECT_EQ(ended, EndingReason::user_break);
    }
}

// The file is only ever read: a file nobody may write opens all the same.
TEST(OpenBinary, ReadOnlyFileOpens) {
    harness::TempDir dir;
    const std::string path = dir.write("ro.avi", "RIFF");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(opened(path), "RIFF");
}

// A walk beside another has a reader of its own on the same file: its own
// open file description, so that neither moves the other's offset (nor
// shares with it the count of the file's users that every read takes), the
// same bytes, and one for a file already deleted too. Without a descriptor
// to open again it has none, and says why.
TEST(OpenBinary, RegularFileOpenedAgainForAWalkBeside) {
    harness::TempDir dir;
    const std::string path = dir.write("beside.avi", "RIFF0123AVI LIST");
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "named");
        const int first = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(first, 0);
        if (deleted) {
            ASSERT_EQ(::unlink(path.c_str()), 0);
        }
        ByteWindow again = open_regular_file_again(first);
        ASSERT_TRUE(again.is_open());
        EXPECT_NE(again.descriptor(), first);
        EXPECT_EQ(again.kind(), InputKind::regular_file);
        EXPECT_EQ(again.size_at_open(), 16);
        EXPECT_NE(::fcntl(again.descriptor(), F_GETFD) & FD_CLOEXEC, 0);
        ASSERT_EQ(::lseek(first, 5, SEEK_SET), 5);
        EXPECT_EQ(::lseek(again.descriptor(), 0, SEEK_CUR), 0) << "an open file description of its own";
        unsigned char field[4];
        ASSERT_EQ(again.read(field, 4, 8, CallSite::current()), 4u);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 4), "AVI ");
        ::close(first);
    }
    const int closed = ::open(dir.write("closed.avi", "RIFF").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(closed, 0);
    ::close(closed);
    errno = 0;
    EXPECT_FALSE(open_regular_file_again(closed).is_open());
    EXPECT_EQ(errno, EBADF);
}

}  // namespace
}  // namespace vornelix
