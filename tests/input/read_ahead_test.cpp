// The read-ahead window must not change a single read: every read_bytes,
// position and at_end after any mix of reads and seeks is what reading the
// file byte by byte at the same place gives, wherever the window stands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "core/run_time_error.hpp"
#include "input/binary_file.hpp"
#include "report_harness.hpp"

namespace vornelix {
namespace {

// Bytes that differ from their neighbours and from the same place one window on.
std::string file_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

// What a read of n bytes at `offset` must give: the file's bytes, then zeros.
std::string expected_read(const std::string& file, std::int64_t offset, std::size_t n) {
    std::string field(n, '\0');
    if (offset < static_cast<std::int64_t>(file.size())) {
        const std::size_t from = static_cast<std::size_t>(offset);
        const std::size_t got = std::min(n, file.size() - from);
        field.replace(0, got, file, from, got);
    }
    return field;
}

struct Step {
    std::int32_t seek_to;  // 1-based, or 0 for no seek before the read
    std::size_t read;      // bytes to read
};

class ReadAhead : public ::testing::Test {
protected:
    // 300,000 bytes: several full windows and a tail.
    const std::string contents = file_bytes(300000);
    harness::TempDir dir;
    const std::string path = dir.write("READ.BIN", contents);

    void run(const std::vector<Step>& steps) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        BinaryFile file(fd, InputKind::regular_file);
        run_on(file, steps);
    }

    // The same steps on the file's bytes down a pipe, which a writer fills
    // as the reads take them.
    void run_through_pipe(const std::vector<Step>& steps) {
        int ends[2];
        ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ASSERT_EQ(::fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);
        std::thread writer([&] {
            std::size_t sent = 0;
            while (sent < contents.size()) {
                const ssize_t k = ::write(ends[1], contents.data() + sent, contents.size() - sent);
                if (k <= 0) break;
                sent += static_cast<std::size_t>(k);
            }
            ::close(ends[1]);
        });
        {
            BinaryFile file(ends[0], InputKind::stream);
            run_on(file, steps);
        }  // the reading end closed: a writer still waiting ends
        writer.join();
    }

    void run_on(BinaryFile& file, const std::vector<Step>& steps) {
        std::int64_t offset = 0;
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const Step& step = steps[i];
            if (step.seek_to > 0) {
                file.seek_to_position(step.seek_to);
                offset = step.seek_to - 1;
                ASSERT_FALSE(file.at_end()) << "step " << i;
            }
            std::string field(step.read, '?');
            file.read_bytes(field.data(), field.size());
            const std::string expected = expected_read(contents, offset, step.read);
            ASSERT_EQ(field, expected) << "step " << i << ": " << step.read << " bytes at "
                                       << offset;
            const std::int64_t size = static_cast<std::int64_t>(contents.size());
            const std::int64_t got =
                std::clamp<std::int64_t>(size - offset, 0, static_cast<std::int64_t>(step.read));
            offset += got;
            ASSERT_EQ(file.offset(), offset) << "step " << i;
            ASSERT_EQ(file.at_end(), got < static_cast<std::int64_t>(step.read)) << "step " << i;
        }
    }
};

TEST_F(ReadAhead, ReadsAcrossEveryWindowEdge) {
    // Headers read one after another over the first windows, whatever their
    // sizes, so that reads end exactly at, and run across, each window's end.
    std::vector<Step> steps;
    std::size_t sizes[] = {12, 8, 4, 16, 1, 2, 40, 56, 7, 3};
    for (std::size_t i = 0; i < 30000; ++i) steps.push_back({0, sizes[i % 10]});
    run(steps);
}

TEST_F(ReadAhead, SeeksInsideAndOutsideTheWindow) {
    const std::vector<Step> steps = {
        {1, 12},       {13, 8},       {4097, 8},      // on to just past a first window
        {4093, 8},     {4090, 12},    {2, 4},         // back across its end, back to the start
        {200001, 8},   {199999, 8},   {200009, 4},    // a jump far ahead, just behind, just on
        {1000, 8},     {65530, 16},   {131070, 8},    // far back, across later window ends
        {299995, 8},   {0, 8},        {300001, 8},    // a short read at the end, then none
        {300000, 1},   {0, 1},        {1, 4},         // the last byte, past it, the start again
        {500001, 4},   {20, 56},      {150001, 4},    // beyond the end, then inside again
    };
    run(steps);
}

TEST_F(ReadAhead, JumpsOverLargeBodies) {
    // A walk over 64 KiB "frames": every header read after a jump, with
    // headers straddling the file's end at the last one.
    std::vector<Step> steps = {{1, 12}};
    for (std::int32_t at = 13; at < 300000; at += 8 + 65536) {
        steps.push_back({at, 8});
        steps.push_back({0, 4});
        steps.push_back({at + 8 + 65536 - 3, 8});
    }
    run(steps);
}

// A pipe is read like the file: a seek forward reads on to it, a seek back
// of up to 64 KiB is served from the bytes kept, and a read past the end
// comes up short as in the file, also after a jump beyond it.
TEST_F(ReadAhead, PipeSeeksLikeTheFile) {
    const std::int32_t kept = static_cast<std::int32_t>(BinaryFile::kept_behind);
    const std::vector<Step> steps = {
        {1, 12},           {13, 8},          {4097, 8},       // on to just past 4 KiB
        {4093, 8},         {4090, 12},       {2, 4},          // back a little, back to the start
        {200001, 8},       {199999, 8},      {200009, 4},     // a jump far ahead, just behind, on
        {200013 - kept, 8}, {199000, 16},    {0, 4},          // back exactly the bytes kept
        {299995, 8},       {0, 8},           {300001, 8},     // a short read at the end, then none
        {300000, 1},       {0, 1},           {290001, 4},     // the last byte, past it, back
        {500001, 4},       {299999, 2},      {0, 4},          // beyond the end, then inside again
    };
    run_through_pipe(steps);
    run(steps);
}

TEST_F(ReadAhead, PipeWalkOverLargeBodies) {
    std::vector<Step> steps = {{1, 12}};
    for (std::int32_t at = 13; at < 300000; at += 8 + 65536) {
        steps.push_back({at, 8});
        steps.push_back({0, 4});
        steps.push_back({at + 8 + 65536 - 3, 8});
        steps.push_back({at + 8, 40});  // a reporter's seek back over its body
    }
    run_through_pipe(steps);
}

// A seek below 1 is error 63 as in the file; a step back further than the
// bytes kept cannot be read again, which is error 63 at the read.
TEST_F(ReadAhead, PipePositionsItCannotServe) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_EQ(::write(ends[1], contents.data(), 65536), 65536);
    ::close(ends[1]);
    BinaryFile file(ends[0], InputKind::stream);
    const auto error_of = [](auto step) {
        try {
            step();
        } catch (const RunTimeError& failure) {
            return failure.number;
        }
        return 0;
    };
    char field[8];
    EXPECT_EQ(error_of([&] { file.seek_to_position(0); }), error::bad_record_number);
    EXPECT_EQ(error_of([&] { file.seek_to_position(-5); }), error::bad_record_number);
    file.seek_to_position(1000000);
    EXPECT_EQ(error_of([&] { file.read_bytes(field, 8); }), 0);
    EXPECT_TRUE(file.at_end());
    file.seek_to_position(65531);
    EXPECT_FALSE(file.at_end()) << "a seek on a stream clears at_end as on a file";
    EXPECT_EQ(error_of([&] { file.read_bytes(field, 4); }), 0);
    EXPECT_EQ(std::string(field, 4), contents.substr(65530, 4));
    file.seek_to_position(1);
    EXPECT_EQ(error_of([&] { file.read_bytes(field, 8); }), 0) << "the ended pipe keeps its bytes";
}

// A pipe of three times the bytes kept, read to its end field after field as
// the walk reads it: behind its end it keeps exactly the bytes kept. A step
// back of that many still reads them; one byte further back is error 63 at
// the read, and so is a step back to the start.
TEST_F(ReadAhead, PipeReadToItsEndKeepsItsLastBytes) {
    constexpr auto kept = static_cast<std::int64_t>(BinaryFile::kept_behind);
    constexpr std::int64_t size = 3 * kept;
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    ASSERT_GE(::fcntl(ends[1], F_SETPIPE_SZ, 256 * 1024), size) << "room for the whole file";
    ASSERT_EQ(::write(ends[1], contents.data(), size), size);
    ::close(ends[1]);
    BinaryFile file(ends[0], InputKind::stream);
    char field[8];
    for (std::int64_t offset = 0; offset < size; offset += 8) file.read_bytes(field, sizeof field);
    ASSERT_FALSE(file.at_end());
    file.read_bytes(field, sizeof field);
    ASSERT_TRUE(file.at_end()) << "none past the end";
    const auto error_of_read_at = [&](std::int64_t position) {
        file.seek_to_position(position);
        try {
            file.read_bytes(field, sizeof field);
        } catch (const RunTimeError& failure) {
            return failure.number;
        }
        EXPECT_EQ(std::string(field, 8), contents.substr(static_cast<std::size_t>(position - 1), 8));
        return 0;
    };
    for (const std::int64_t back : {std::int64_t{8}, kept - 8, kept})
        EXPECT_EQ(error_of_read_at(size - back + 1), 0) << back << " bytes back";
    for (const std::int64_t back : {kept + 1, size})
        EXPECT_EQ(error_of_read_at(size - back + 1), error::bad_record_number) << back << " bytes back";
}

}  // namespace
}  // namespace vornelix
