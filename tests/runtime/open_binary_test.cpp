#include "runtime/open_binary.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "report_harness.hpp"
#include "runtime/run_time_error.hpp"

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

// The first four bytes of the file that `tail` opens.
std::string opened(const std::string& tail) {
    BinaryFile file = open_binary(file_name_from_tail(tail));
    char field[4];
    file.read_bytes(field, 4);
    return std::string(field, 4);
}

TEST(OpenBinary, HostFailuresAsRunTimeErrors) {
    harness::TempDir dir;
    const std::string d = dir.path();
    dir.write("plain.avi", "data");
    ASSERT_EQ(::mkdir((d + "/sub").c_str(), 0700), 0);
    struct Case {
        std::string tail;
        int error;
    };
    const Case cases[] = {
        {d + "/missing.avi", error::file_not_found},
        {d + "/nodir/missing.avi", error::path_not_found},
        {d + "/plain.avi/missing.avi", error::path_not_found},  // a file as a directory
        {d + "/sub", error::path_file_access_error},            // a directory
        {d + "/sub/", error::path_file_access_error},
        {d + "/*.avi", error::bad_file_name},
        {d + "/plain.av?", error::bad_file_name},
        {d + "/" + std::string(300, 'a'), error::bad_file_name},  // ENAMETOOLONG
        {d + "/plain.avi", 0},
        {d + "/PLAIN.AVI", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(open_error(c.tail), c.error) << c.tail;
    const std::vector<std::string> expected_names = {"plain.avi", "sub"};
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

// The name is upper-cased, so each component is found ignoring case; among
// several matches the typed spelling wins, else the first in byte order.
TEST(OpenBinary, NameResolvedIgnoringCaseComponentByComponent) {
    harness::TempDir dir;
    const std::string d = dir.path();
    dir.write("videos/clip.avi", "clip");
    dir.write("several/Take.avi", "Take");
    dir.write("several/take.avi", "take");
    dir.write("several/tAKE.avi", "tAKE");
    dir.write("exact/CLIP.AVI", "CLIP");
    dir.write("exact/clip.avi", "clip");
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
        {d + "/exact/clip.avi", "CLIP"},    // the upper-cased spelling itself first
    };
    for (const Case& c : cases) EXPECT_EQ(opened(c.tail), c.first_bytes) << c.tail;
}

TEST(OpenBinary, DeviceOpensAndReadsNothing) {
    BinaryFile file = open_binary(file_name_from_tail("/dev/null"));
    EXPECT_TRUE(file.is_device());
    char field[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    file.read_bytes(field, 8);
    EXPECT_EQ(std::string(field, 8), std::string(8, '\0'));
    EXPECT_TRUE(file.at_end());
}

// A FIFO without a writer must not hold the open: it reads as an empty device.
TEST(OpenBinary, FifoWithoutWriterDoesNotHang) {
    harness::TempDir dir;
    const std::string path = dir.path() + "/FIFO.AVI";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    BinaryFile file = open_binary(file_name_from_tail(path));
    EXPECT_TRUE(file.is_device());
    char field[4];
    file.read_bytes(field, 4);
    EXPECT_TRUE(file.at_end());
}

// The file is only ever read: a file nobody may write opens all the same.
TEST(OpenBinary, ReadOnlyFileOpens) {
    harness::TempDir dir;
    const std::string path = dir.write("ro.avi", "RIFF");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(opened(path), "RIFF");
}

}  // namespace
}  // namespace vornelix
