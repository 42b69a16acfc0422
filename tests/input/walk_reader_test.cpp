// The walk reader and the binary file on one byte window: the walk's looks,
// takes and steps give the file's bytes at their offsets from a file and a
// pipe alike; after a step over a body only what the next look needs is read;
// neither reader reads what a file gained after it was opened.
#include "input/walk_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "input/binary_file.hpp"
#include "input/open_binary.hpp"
#include "report_harness.hpp"

namespace vornelix {
namespace {

std::string file_bytes(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

struct Step {
    std::size_t skip;  // stepped over first
    std::size_t look;  // then looked at and taken
};

// What the steps give: each look's bytes, and the skips' counts, in order.
std::vector<std::string> walk(WalkReader& reader, const std::vector<Step>& steps) {
    std::vector<std::string> seen;
    for (const Step& step : steps) {
        seen.push_back("skip " + std::to_string(reader.skip(step.skip)));
        const Text bytes = reader.look(step.look);
        seen.emplace_back(bytes);
        reader.take(bytes.size());
        seen.push_back("at " + std::to_string(reader.position()));
    }
    return seen;
}

std::vector<std::string> expected_walk(const std::string& file, const std::vector<Step>& steps) {
    std::vector<std::string> seen;
    std::size_t at = 0;
    for (const Step& step : steps) {
        const std::size_t skipped = std::min(step.skip, file.size() - at);
        at += skipped;
        seen.push_back("skip " + std::to_string(skipped));
        const std::string bytes = file.substr(at, step.look);
        seen.push_back(bytes);
        at += bytes.size();
        seen.push_back("at " + std::to_string(at));
    }
    return seen;
}

// Steps over every window edge, small and large, and past the file's end.
const std::vector<Step> steps = {
    {0, 8},     {0, 12},      {100, 4},   {4000, 8},     {0, 65536}, {1, 65536},
    {70000, 8}, {65535, 100}, {3, 65536}, {200000, 64}, {0, 8},     {1000, 8},
};

TEST(WalkReader, GivesTheFilesBytesFromAFileAndAPipe) {
    const std::string contents = file_bytes(300000);
    harness::TempDir dir;
    const std::string path = dir.write("WALK.BIN", contents);
    const std::vector<std::string> expected = expected_walk(contents, steps);
    {
        WalkReader reader(open_input(path, nullptr, CallSite::current()));
        EXPECT_EQ(walk(reader, steps), expected) << "from the file";
    }
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    std::thread writer([&] {
        for (std::size_t sent = 0; sent < contents.size();) {
            const ssize_t k = ::write(ends[1], contents.data() + sent, contents.size() - sent);
            if (k <= 0) break;
            sent += static_cast<std::size_t>(k);
        }
        ::close(ends[1]);
    });
    {
        WalkReader reader(open_input("/proc/self/fd/" + std::to_string(ends[0]), nullptr,
                                     CallSite::current()));
        ::close(ends[0]);
        EXPECT_EQ(walk(reader, steps), expected) << "through a pipe";
    }
    writer.join();
}

// What this process has read so far, as the system counts it: the bytes and
// the read calls.
struct ReadCount {
    std::uint64_t bytes = 0;
    std::uint64_t calls = 0;
};

ReadCount read_by_process() {
    std::ifstream io("/proc/self/io");
    ReadCount count;
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") count.bytes = value;
        if (key == "syscr:") count.calls = value;
    }
    return count;
}

// A run of chunks whose bodies have the sizes given, over and over: what a
// walk that looks at each header and steps over each body reads.
struct ChunkLayout {
    const char* name;
    std::vector<std::size_t> bodies;  // one round of the run
    int rounds;
    std::uint64_t most_bytes_per_header;
    std::uint64_t most_headers_per_read;  // reads at most headers / this, when above 1
};

const ChunkLayout layouts[] = {
    // A rawvideo capture: a 640x360 frame, then two 4 KiB sound chunks.
    // After each step only the next header is read: not the sound chunk's
    // body, nor a window of the frame behind the second one's header.
    {"capture", {345600, 4096, 4096}, 40, 64, 1},
    // Frames of 4 bytes: the window holds thousands of headers a read.
    {"tiny frames", {4}, 50000, 64 * 1024, 1000},
    // Chunks of 1,000 bytes stay short enough for reads to go on through
    // the file: a read holds dozens of headers.
    {"short chunks", {1000}, 2000, 64 * 1024, 20},
};

TEST(WalkReader, AfterAStepReadsWhatTheNextLookNeeds) {
    for (const ChunkLayout& layout : layouts) {
        SCOPED_TRACE(layout.name);
        harness::TempDir dir;
        std::string file;
        for (int round = 0; round < layout.rounds; ++round)
            for (const std::size_t body : layout.bodies)
                file += "00dc" + std::string(4, '\x00') + std::string(body, '\x10');
        const std::string path = dir.write("CHUNKS.BIN", file);
        WalkReader reader(open_input(path, nullptr, CallSite::current()));
        const ReadCount before = read_by_process();
        std::uint64_t headers = 0;
        for (int round = 0; round < layout.rounds; ++round)
            for (const std::size_t body : layout.bodies) {
                ASSERT_EQ(reader.look(8).substr(0, 4), "00dc");
                reader.take(8);
                ASSERT_EQ(reader.skip(body), body);
                ++headers;
            }
        ASSERT_EQ(reader.look(8), "");
        const ReadCount after = read_by_process();
        const std::uint64_t bytes = after.bytes - before.bytes, calls = after.calls - before.calls;
        EXPECT_LE(bytes, headers * layout.most_bytes_per_header)
            << bytes << " bytes read for " << headers << " headers";
        if (layout.most_headers_per_read > 1) {
            EXPECT_LE(calls, headers / layout.most_headers_per_read)
                << calls << " reads for " << headers << " headers";
        }
    }
}

// A file still being written is read as it was when it was opened, by both
// readers: the bytes added after the open are not seen, and the end comes
// where the file ended then.
TEST(InputFile, GrowingFileIsReadAsItWasOpened) {
    harness::TempDir dir;
    const std::string opened = file_bytes(10000);
    const std::string path = dir.write("GROWING.BIN", opened);
    const auto grow = [&] {
        std::ofstream more(path, std::ios::binary | std::ios::app);
        more << std::string(100000, 'G');
    };
    {
        BinaryFile file(open_input(path, nullptr, CallSite::current()));
        grow();
        std::string field(16, '?');
        file.seek_to_position(9993);
        file.read_bytes(field.data(), field.size());
        EXPECT_EQ(field, opened.substr(9992) + std::string(8, '\0'));
        EXPECT_TRUE(file.at_end());
        EXPECT_EQ(file.offset(), 10000);
        std::string far(100, '?');
        file.seek_to_position(50001);
        file.read_bytes(far.data(), far.size());
        EXPECT_EQ(far, std::string(100, '\0'));
        EXPECT_EQ(file.offset(), 50000);
    }
    dir.write("GROWING.BIN", opened);
    {
        WalkReader reader(open_input(path, nullptr, CallSite::current()));
        grow();
        EXPECT_EQ(reader.skip(9990), 9990u);
        EXPECT_EQ(reader.look(16), opened.substr(9990));
        reader.take(10);
        EXPECT_EQ(reader.skip(50000), 0u);
        EXPECT_EQ(reader.position(), 10000u);
        EXPECT_EQ(reader.look(8), "");
    }
}

// A socket's /proc/self/fd link cannot be opened again (ENXIO): the name of
// the process's own descriptor reads the descriptor itself, and the socket
// stays blocking for whoever else holds it.
TEST(InputFile, OwnSocketIsReadThroughItsDescriptor) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const std::string bytes = file_bytes(200000);
    std::optional<BinaryFile> file;
    EXPECT_NO_THROW(
        file.emplace(open_input("/dev/fd/" + std::to_string(ends[0]), nullptr, CallSite::current())));
    if (!file) ::shutdown(ends[0], SHUT_RD);  // the writer's sends fail at once
    std::thread writer([&] {
        for (std::size_t sent = 0; sent < bytes.size();) {
            const ssize_t k = ::send(ends[1], bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (k <= 0) break;
            sent += static_cast<std::size_t>(k);
        }
        ::shutdown(ends[1], SHUT_WR);
    });
    if (file) {
        EXPECT_EQ(::fcntl(ends[0], F_GETFL) & O_NONBLOCK, 0);
        std::string got(bytes.size() + 4, '?');
        file->read_bytes(got.data(), got.size());
        EXPECT_TRUE(got == bytes + std::string(4, '\0'));
        EXPECT_TRUE(file->at_end());
        file.reset();
    }
    writer.join();
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace vornelix
