#include "output/output_buffer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "output/pipe_capacity.hpp"

namespace vornelix {
namespace {

// Keeps every block the buffer hands on, to check their order and sizes.
class BlockSink final : public ByteSink {
public:
    void write(Text bytes) override { blocks.emplace_back(bytes); }
    std::string joined() const {
        std::string all;
        for (const std::string& block : blocks) all += block;
        return all;
    }
    std::vector<std::string> blocks;
};

// Distinct bytes, so a byte copied to the wrong place shows.
std::string pattern(std::size_t size, char first) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 61);
    return bytes;
}

TEST(OutputBuffer, EveryItemLengthAtEveryPlaceNearTheEnd) {
    // Items of 0 to 40 bytes through both puts, starting from fill levels that
    // make them end before, exactly at and beyond the buffer's end.
    constexpr std::size_t capacity = OutputBuffer::capacity;
    for (std::size_t size = 0; size <= 40; ++size) {
        const std::size_t end = capacity - size;  // the lead at which the item ends the buffer
        for (std::size_t lead : {end - 1, end, end + 1, end + size / 2, capacity - 1, capacity}) {
            if (lead > capacity) continue;  // end + 1, for the empty item
            for (bool as_item : {false, true}) {
                BlockSink sink;
                const std::string before = pattern(lead, 'A'), item = pattern(size, '0');
                {
                    OutputBuffer buffer(sink);
                    buffer.put(before);
                    if (as_item)
                        buffer.put_item(item);
                    else
                        buffer.put(item);
                    buffer.put('!');
                }
                ASSERT_EQ(sink.joined(), before + item + "!")
                    << size << " bytes after " << lead << (as_item ? " as an item" : "");
                for (const std::string& block : sink.blocks) ASSERT_LE(block.size(), capacity);
            }
        }
    }
}

TEST(OutputBuffer, ItemLargerThanTheBufferFollowsTheBytesBeforeIt) {
    BlockSink sink;
    const std::string large = pattern(3 * OutputBuffer::capacity + 5, 'a');
    {
        OutputBuffer buffer(sink);
        buffer.put("head");
        buffer.put(large);
        buffer.put_item("tail");
    }
    EXPECT_EQ(sink.joined(), "head" + large + "tail");
    ASSERT_EQ(sink.blocks.size(), 3u);  // what was held, the large item whole, the rest
    EXPECT_EQ(sink.blocks[0], "head");
}

TEST(OutputBuffer, NothingReachesTheSinkBeforeAFlushOrAFullBuffer) {
    BlockSink sink;
    OutputBuffer buffer(sink);
    buffer.put("abc");
    buffer.put_item("def");
    EXPECT_TRUE(sink.blocks.empty());
    buffer.flush();
    EXPECT_EQ(sink.joined(), "abcdef");
    buffer.flush();  // nothing held: no empty write
    EXPECT_EQ(sink.blocks.size(), 1u);
}

// Room taken in place is given only when all of it is free, and never drains
// what is held: a line that does not fit goes the way that drains first.
TEST(OutputBuffer, RoomInPlaceOnlyWhenItIsAllFree) {
    constexpr std::size_t capacity = OutputBuffer::capacity;
    for (std::size_t size : {1u, 2u, 16u, 40u}) {
        for (std::size_t lead : {capacity - size - 1, capacity - size, capacity - size + 1}) {
            BlockSink sink;
            const std::string before = pattern(lead, 'A'), item = pattern(size, '0');
            const bool room = lead + size <= capacity;
            {
                OutputBuffer buffer(sink);
                buffer.put(before);
                char* at = buffer.free_room(size);
                EXPECT_EQ(at != nullptr, room) << size << " bytes after " << lead;
                EXPECT_TRUE(sink.blocks.empty()) << size << " bytes after " << lead;
                if (at) {
                    item.copy(at, size);
                    buffer.taken_up_to(at + size);
                }
                buffer.put('!');
            }
            EXPECT_EQ(sink.joined(), before + (room ? item : "") + "!")
                << size << " bytes after " << lead;
        }
    }
}

TEST(OutputBuffer, ADrainSizeBelowTheCapacityHandsOnBlocksOfThatSize) {
    // Down a pipe the buffer drains at the pipe's size: no block is longer,
    // whatever the puts, and no byte is lost.
    constexpr std::size_t drain_size = 64;
    BlockSink sink;
    std::string all;
    {
        OutputBuffer buffer(sink, drain_size);
        for (std::size_t size = 0; size < 30; ++size) {
            const std::string item = pattern(size, 'a');
            all += item;
            if (size % 2)
                buffer.put_item(item);
            else
                buffer.put(item);
            all += '.';
            buffer.put('.');
        }
        char* room = buffer.free_room(drain_size + 1);
        EXPECT_EQ(room, nullptr) << "room past the drain size";
    }
    EXPECT_EQ(sink.joined(), all);
    ASSERT_GT(sink.blocks.size(), 2u);
    for (std::size_t i = 0; i + 1 < sink.blocks.size(); ++i)
        EXPECT_LE(sink.blocks[i].size(), drain_size) << "block " << i;
    // A drain size above the capacity is the capacity.
    BlockSink large;
    {
        OutputBuffer buffer(large, 4 * OutputBuffer::capacity);
        buffer.put(pattern(OutputBuffer::capacity + 1, 'A'));
    }
    EXPECT_EQ(large.blocks.size(), 1u);
    EXPECT_EQ(large.joined().size(), OutputBuffer::capacity + 1);
}


// The pipe the kernel lets any user ask for, where it says so.
int largest_pipe() {
    int size = 1024 * 1024;
    std::ifstream("/proc/sys/fs/pipe-max-size") >> size;
    return size;
}

TEST(BufferedOutput, APipeIsWidenedBeforeItsFirstBlock) {
    // The kernel's pipe of 64 KiB grows to the largest any user may ask for,
    // and the reader's end sees it; the blocks are still the drain size's.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
    ASSERT_LT(::fcntl(fds[1], F_GETPIPE_SZ), largest_pipe()) << "a pipe already at its largest";
    BlockSink sink;
    std::string all;
    {
        const BufferedOutput output = buffered_output(fds[1], sink, pipe_block_size);
        EXPECT_EQ(::fcntl(fds[0], F_GETPIPE_SZ), largest_pipe());
        while (all.size() < 3 * pipe_block_size + 5) {
            const std::string item = pattern(97, static_cast<char>('a' + all.size() % 7));
            all += item;
            output.buffer->put_item(item);
        }
    }
    EXPECT_EQ(sink.joined(), all);
    ASSERT_EQ(sink.blocks.size(), 4u);
    for (const std::string& block : sink.blocks) EXPECT_LE(block.size(), pipe_block_size);
    ::close(fds[0]);
    ::close(fds[1]);
}

}  // namespace
}  // namespace vornelix
