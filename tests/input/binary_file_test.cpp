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

// The descriptor goes to the BinaryFile and is not closed here. A failed open is recorded without
// stopping, since a fatal ASSERT cannot be used in a function that returns a value.
BinaryFile open_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(fd, 0) << path;
    return BinaryFile(fd, InputKind::regular_file);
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
    // Filled with a byte that is not zero, so that zeros in the result prove read_bytes wrote
    // them.
    field.fill('?');
    file.read_bytes(field.data(), N);
    return std::string(field.data(), N);
}

const std::string twenty_bytes = "ABCDEFGHIJKLMNOPQRST";

TEST(BinaryFile, TwentyByteFileStepByStep) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", twenty_bytes));
    EXPECT_EQ(file.offset(), 0);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<12>(file), "ABCDEFGHIJKL");
    EXPECT_EQ(file.offset(), 12);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<8>(file), "MNOPQRST");
    EXPECT_EQ(file.offset(), 20);
    EXPECT_FALSE(file.at_end()) << "exhausted, but no read came up short";
    // Position 21 is offset 20, just past the last byte: a valid seek, and one that does not set
    // at_end.
    file.seek_to_position(21);
    EXPECT_EQ(file.offset(), 20);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<8>(file), std::string(8, '\0'));
    EXPECT_EQ(file.offset(), 20);
    EXPECT_TRUE(file.at_end());
    EXPECT_EQ(read<8>(file), std::string(8, '\0')) << "reads at the end go on as usual";
    EXPECT_TRUE(file.at_end());
    // The same seek as before, now with at_end set by the short reads, shows that seeking clears
    // it.
    file.seek_to_position(21);
    EXPECT_FALSE(file.at_end());
}

TEST(BinaryFile, ShortReadKeepsItsBytesAndZeroFillsTheRest) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", twenty_bytes));
    file.seek_to_position(15);
    EXPECT_EQ(file.offset(), 14);
    // From offset 14 six bytes remain, so two of the eight are zeros and the offset advances by 6,
    // not 8. The explicit length keeps the literal's NULs, which would otherwise end the string.
    EXPECT_EQ(read<8>(file), std::string("OPQRST\0\0", 8));
    EXPECT_EQ(file.offset(), 20);
    EXPECT_TRUE(file.at_end());
    file.seek_to_position(1);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<4>(file), "ABCD") << "a seek back reads the file again";
    EXPECT_EQ(file.offset(), 4);
}

TEST(BinaryFile, SeekBeyondTheEnd) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", twenty_bytes));
    file.seek_to_position(100);
    EXPECT_EQ(file.offset(), 99);
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<4>(file), std::string(4, '\0'));
    // Nothing was read, so the offset stays where the seek put it and is not drawn back to 20.
    EXPECT_EQ(file.offset(), 99);
    EXPECT_TRUE(file.at_end());
}

TEST(BinaryFile, EmptyFile) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", ""));
    // Even with no bytes at all, at_end waits for a read to come up short.
    EXPECT_FALSE(file.at_end());
    EXPECT_EQ(read<12>(file), std::string(12, '\0'));
    EXPECT_EQ(file.offset(), 0);
    EXPECT_TRUE(file.at_end());
}

TEST(BinaryFile, SeekBelowOneIsBadRecordNumber) {
    harness::TempDir dir;
    BinaryFile file = open_file(dir.write("f", twenty_bytes));
    // The lowest value is written as a subtraction because 2147483648 does not fit an int, and the
    // list needs one type throughout.
    for (std::int32_t p : {0, -1, -2147483647 - 1})
        EXPECT_EQ(error_of([&] { file.seek_to_position(p); }), error::bad_record_number) << p;
}

TEST(BinaryFile, NoFileOpenIsBadFileNameOrNumber) {
    BinaryFile none;
    char field[4];
    EXPECT_EQ(error_of([&] { none.read_bytes(field, 4); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { none.seek_to_position(1); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { (void)none.offset(); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { (void)none.at_end(); }), error::bad_file_name_or_number);
    EXPECT_EQ(error_of([&] { none.close(); }), 0) << "close passes over it without a word";
}

// A device cannot be positioned: seek does nothing, whatever p is, and reads
// go on in order.
TEST(BinaryFile, DeviceIgnoresSeek) {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    BinaryFile file(fd, InputKind::device);
    EXPECT_EQ(read<8>(file), std::string(8, '\0'));
    EXPECT_TRUE(file.at_end());
    // Position 0 is an error on a regular file; here it raises nothing.
    EXPECT_EQ(error_of([&] { file.seek_to_position(0); }), 0);
    EXPECT_TRUE(file.at_end()) << "a seek on a device leaves at_end as it was";
    EXPECT_EQ(file.offset(), 0);
}

// A sparse file of `size` bytes: a few pages of disk, however large.
std::string sparse_file(harness::TempDir& dir, std::int64_t size) {
    const std::string path = dir.path() + "/big";
    // O_TRUNC matters when one directory serves several sizes: each call reuses the same path and
    // starts from an empty file.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    // Growing an empty file leaves a hole, which reads as zeros without being stored.
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return path;
}

// A regular file larger than a LONG counts is read with 64-bit positions to
// its end; one of 2,147,483,647 bytes or fewer keeps the LONG's reach.
TEST(BinaryFile, PositionsPastTwoGibInALargerFile) {
    harness::TempDir dir;
    struct Case {
        std::int64_t size;
        std::int64_t seek_to;
        std::size_t length;
        std::int64_t position;  // after the read
        bool at_end;
    };
    const std::int64_t long_reach = BinaryFile::largest_long_position;
    // In the second case the offset is 2147483646 with one byte left, so a read of 2 is short and
    // stops at 2147483647 without an error. In the fourth, 2147483646 + 16 = 2147483662 is allowed
    // because the file is larger. The LL suffix keeps 3 << 30 from overflowing an int.
    const Case cases[] = {
        {long_reach, 2147483640, 8, 2147483647, false},
        {long_reach, 2147483647, 2, 2147483647, true},  // nothing there to count past
        {long_reach + 1, 2147483640, 9, 2147483648LL, false},
        {3LL << 30, 2147483647, 16, 2147483662LL, false},
        {3LL << 30, (3LL << 30) - 3, 8, 3LL << 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << ", seek " << c.seek_to
                                        << ", read " << c.length);
        BinaryFile file = open_file(sparse_file(dir, c.size));
        EXPECT_EQ(file.regular_file_size(), c.size);
        // The limit follows the file's size: it exceeds the LONG's only when the file does.
        EXPECT_EQ(file.largest_position() > long_reach, c.size > long_reach);
        file.seek_to_position(c.seek_to);
        EXPECT_EQ(file.offset(), c.seek_to - 1);
        // Must hold the longest length in the table, 16.
        char field[16];
        EXPECT_EQ(error_of([&] { file.read_bytes(field, c.length); }), 0);
        EXPECT_EQ(file.offset(), c.position);
        EXPECT_EQ(file.at_end(), c.at_end);
    }
}

// A stream is read as the file it carries: a read that carries the position
// past 2,147,483,647 finds it larger than a LONG counts, and the file goes on
// at 64-bit positions. A device keeps the LONG's reach: such a read is error
// 63. The way there reads and throws away 2 GiB of zeros, in blocks.
TEST(BinaryFile, ReadPastTheLargestLongPosition) {
    for (const InputKind kind : {InputKind::stream, InputKind::device}) {
        const bool stream = kind == InputKind::stream;
        SCOPED_TRACE(stream ? "stream" : "device");
        const int fd = ::open("/dev/zero", O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        BinaryFile file(fd, kind);
        EXPECT_EQ(file.regular_file_size(), -1);
        EXPECT_EQ(file.largest_position(), BinaryFile::largest_long_position);
        if (stream) {
            file.seek_to_position(2147483640);
        } else {
            // A device does not seek: its bytes are read up to there.
            std::string block(1 << 20, '\0');
            while (file.offset() < 2147483639 - static_cast<std::int64_t>(block.size()))
                file.read_bytes(block.data(), block.size());
            std::string rest(static_cast<std::size_t>(2147483639 - file.offset()), '\0');
            file.read_bytes(rest.data(), rest.size());
        }
        char field[8];
        EXPECT_EQ(error_of([&] { file.read_bytes(field, 8); }), 0);
        EXPECT_EQ(file.offset(), 2147483647);
        EXPECT_EQ(error_of([&] { file.read_bytes(field, 1); }),
                  stream ? 0 : error::bad_record_number);
        if (stream) {
            EXPECT_EQ(file.offset(), 2147483648LL);
            EXPECT_GT(file.largest_position(), BinaryFile::largest_long_position);
        }
    }
}

}  // namespace
}  // namespace vornelix
