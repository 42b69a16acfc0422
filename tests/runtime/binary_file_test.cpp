/*
 * Drives BinaryFile over real descriptors to pin down how seeks, reads, the position and the
 * end-of-file flag depend on one another. Seeks count from 1 and positions from 0, so seek(p) on a
 * file leads to position p - 1. The end flag is raised by a read that comes up short, not by
 * reaching the last byte, and a seek on a file lowers it again. Most tests go through three
 * helpers: one opens a path, one returns a read's bytes as a string, and one turns a raised error
 * into its number.
 */
#include "input/binary_file.hpp"

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "core/run_time_error.hpp"
#include "report_harness.hpp"

namespace vornelix {
namespace {

// The descriptor is handed over to the BinaryFile, and no test closes it afterwards. The check is
// an EXPECT because a fatal ASSERT cannot be used in a function that returns a value.
BinaryFile open_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    return BinaryFile(fd, false);
}

// The run-time error number that `step` raises, or 0.
template <class Step>
int error_of(Step step) {
    // Only RunTimeError becomes a number; another exception passes through and fails the test.
    try {
        step();
    } catch (const RunTimeError& failure) {
        return failure.number;
    }
    return 0;
}

template <std::size_t N>
std::string read(BinaryFile& file) {
    std::array<char, N> field;
    // Filled with a visible mark first, so that zeros in the result must have been put there by
    // read_bytes.
    field.fill('?');
    file.read_bytes(field.data(), N);
    return std::string(field.data(), N);
}

const std::string twenty_bytes = "ABCDEFGHIJKLMNOPQRST";

TEST(BinaryFile, TwentyByteFileStepByStep) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", twenty_bytes));
    EXPECT_EQ(file.position(), 0);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<12>(file), "ABCDEFGHIJKL");
    EXPECT_EQ(file.position(), 12);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<8>(file), "MNOPQRST");
    EXPECT_EQ(file.position(), 20);
    EXPECT_FALSE(file.at_end()) << "exhausted, but no read came up short";
    // Position 21 counted from 1 is offset 20, just after the last byte: a valid place to seek to,
    // and not yet the end as at_end sees it.
    file.seek(21);
    EXPECT_EQ(file.position(), 20);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<8>(file), std::string(8, '\0'));
    EXPECT_EQ(file.position(), 20);
    EXPECT_TRUE(file.at_end());
    EXPECT_EQ(read<8>(file), std::string(8, '\0')) << "reads at the end go on as usual";
    EXPECT_TRUE(file.at_end());
    file.seek(21);
    EXPECT_FALSE(file.at_end());
}

TEST(BinaryFile, ShortReadKeepsItsBytesAndZeroFillsTheRest) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", twenty_bytes));
    // Offset 14 is the letter O; six bytes remain, so an eight-byte read gets two zeros.
    file.seek(15);
    EXPECT_EQ(file.position(), 14);
    EXPECT_EQ(read<8>(file), std::string("OPQRST\0\0", 8));
    EXPECT_EQ(file.position(), 20);
    EXPECT_TRUE(file.at_end());
    file.seek(1);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<4>(file), "ABCD") << "a seek back reads the file again";
    EXPECT_EQ(file.position(), 4);
}

TEST(BinaryFile, SeekBeyondTheEnd) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", twenty_bytes));
    file.seek(100);
    EXPECT_EQ(file.position(), 99);
    EXPECT_FALSE(file.at_end());
    // Nothing is read here, so the position stays at 99 and does not fall back to the file's
    // length of 20.
    EXPECT_EQ(read<4>(file), std::string(4, '\0'));
    EXPECT_EQ(file.position(), 99);
    EXPECT_TRUE(file.at_end());
}

TEST(BinaryFile, EmptyFile) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", ""));
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<12>(file), std::string(12, '\0'));
    EXPECT_EQ(file.position(), 0);
    EXPECT_TRUE(file.at_end());
}

TEST(BinaryFile, SeekBelowOneIsBadRecordNumber) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", twenty_bytes));
    // The last value is the smallest 32-bit integer, written as a difference because 2147483648
    // does not fit an int.
    for (std::int32_t p : {0, -1, -2147483647 - 1})
        EXPECT_EQ(error_of([&] { file.seek(p); }), error::bad_record_number) << p;
}

TEST(BinaryFile, NoFileOpenIsBadFileNameOrNumber) {
    BinaryFile none;
    char field[4];
    EXPECT_EQ(error_of([&] { none.read_bytes(field, 4); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { none.seek(1); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { (void)none.position(); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { (void)none.at_end(); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { none.close(); }), 0) << "close passes over it without a word";
}

// A device cannot be positioned: seek does nothing, whatever p is, and reads
// go on in order.
TEST(BinaryFile, DeviceIgnoresSeek) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    BinaryFile file(fd, true);
    EXPECT_EQ(read<8>(file), std::string(8, '\0'));
    EXPECT_TRUE(file.at_end());
    // On a file this seek raises bad_record_number; a device passes over the range check as well.
    EXPECT_EQ(error_of([&] { file.seek(0); }), 0);
    EXPECT_TRUE(file.at_end()) << "a seek on a device leaves at_end as it was";
    EXPECT_EQ(file.position(), 0);
}

// Past 2,147,483,647 the position cannot be counted: error 63, also when the
// bytes are already in the read-ahead.
TEST(BinaryFile, ReadPastTheLargestPositionIsBadRecordNumber) {
    harness::TempDir dir;
    const std::string path = dir.path() + "/big";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // Sparse: a few pages of disk for a file of 2 GiB and a bit.
    ASSERT_EQ(::ftruncate(fd, 2147483648LL + 65536), 0);
    BinaryFile file(fd, false);
    file.seek(2147483639);  // offset 2,147,483,638
    EXPECT_EQ(read<8>(file), std::string(8, '\0'));
    EXPECT_EQ(file.position(), 2147483646);
    EXPECT_EQ(read<1>(file), std::string(1, '\0'));
    EXPECT_EQ(file.position(), 2147483647);
    char field[4];
    // The file goes on for 65536 bytes after 2 GiB, so it is the position limit that stops this
    // read, not the end of the data.
    EXPECT_EQ(error_of([&] { file.read_bytes(field, 4); }), error::bad_record_number);
    // This read starts below the limit and crosses it: offset 2147483645 plus 4 is 2147483649.
    file.seek(2147483646);
    EXPECT_EQ(error_of([&] { file.read_bytes(field, 4); }), error::bad_record_number);
}

// Up to 2,147,483,647 the position counts: a read that ends exactly there is
// allowed, one byte more is error 63.
TEST(BinaryFile, ReadEndingAtTheLargestPosition) {
    harness::TempDir dir;
    const std::string path = dir.path() + "/big";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 2147483648LL + 65536), 0);  // sparse
    ::close(fd);
    struct Case {
        std::int32_t seek_to;
        std::size_t length;
        int error;
        std::int32_t position;  // after the read, when it is allowed
    };
    // Seek 2147483640 is offset 2147483639: 8 bytes end exactly at 2147483647, and 9 end one past
    // it. The position in the failing rows is not compared.
    const Case cases[] = {
        {2147483640, 8, 0, 2147483647},
        {2147483647, 1, 0, 2147483647},
        {2147483640, 9, error::bad_record_number, 0},
        {2147483647, 2, error::bad_record_number, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "seek " << c.seek_to << ", read " << c.length);
        // Opened afresh for each case, so no position or read-ahead carries over from the one
        // before.
        BinaryFile file = open_file(path);
        file.seek(c.seek_to);
        char field[16];
        EXPECT_EQ(error_of([&] { file.read_bytes(field, c.length); }), c.error);
        if (c.error == 0) {
            EXPECT_EQ(file.position(), c.position);
            EXPECT_FALSE(file.at_end());
        }
    }
}

}  // namespace
}  // namespace vornelix
