#include "output/block_ring.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "output/output_buffer.hpp"
#include "output/output_failure.hpp"

namespace vornelix {
namespace {

using namespace std::chrono_literals;

// What the writing thread gave the sink, block by block; a write may be made
// to wait, so that the report runs ahead of it, and one write may fail.
class RecordingSink final : public ByteSink {
public:
    void write(Text bytes) override {
        if (delay_ > 0ms) std::this_thread::sleep_for(delay_);
        std::lock_guard lock(mutex_);
        if (++writes_ == fail_at_) {
            if (reader_gone_) throw ReaderGone{};
            throw DeviceFailure{61};
        }
        blocks_.emplace_back(bytes);
        writers_.push_back(std::this_thread::get_id());
    }
    void fail_write(int at, bool reader_gone) { fail_at_ = at, reader_gone_ = reader_gone; }
    void delay_each_write(std::chrono::milliseconds delay) { delay_ = delay; }
    std::vector<std::string> blocks() {
        std::lock_guard lock(mutex_);
        return blocks_;
    }
    // The thread of each write.
    std::vector<std::thread::id> writers() {
        std::lock_guard lock(mutex_);
        return writers_;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> blocks_;
    std::vector<std::thread::id> writers_;
    int writes_ = 0;
    int fail_at_ = 0;
    bool reader_gone_ = false;
    std::chrono::milliseconds delay_{0};
};

// Distinct bytes, so a byte copied to the wrong place shows.
std::string pattern(std::size_t size, char first) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(first + i % 61);
    return bytes;
}

std::string joined(const std::vector<std::string>& blocks) {
    std::string all;
    for (const std::string& block : blocks) all += block;
    return all;
}

// Items of every kind of size against the block's: smaller, the same, one
// more, several blocks at once; the writing thread quick or slow, so that
// the report either waits for blocks to come back or never does.
TEST(BlockRing, EveryByteReachesTheSinkInOrderInBlocksOfAtMostTheBlockSize) {
    constexpr std::size_t block = 100;
    const std::vector<std::size_t> sizes = {1, 7, 99, 100, 101, 250, 3, 1000, 64, 65, 400};
    for (const auto delay : {0ms, 1ms}) {
        RecordingSink sink;
        sink.delay_each_write(delay);
        std::string expected;
        {
            BlockRing ring(sink, block);
            OutputBuffer buffer(ring);
            char first = 'A';
            for (int round = 0; round < 3; ++round) {
                for (const std::size_t size : sizes) {
                    const std::string item = pattern(size, first++);
                    expected += item;
                    if (size % 2) buffer.put_item(item);
                    else buffer.put(item);
                }
                buffer.put('|');
                expected += '|';
            }
            buffer.flush();
            const auto blocks = sink.blocks();
            EXPECT_EQ(joined(blocks), expected) << "delay " << delay.count() << " ms";
            for (const std::string& written : blocks) EXPECT_LE(written.size(), block);
        }
    }
}

// A flush waits until the writing thread has written every block, and what
// the buffer's destruction finds is written before the ring ends.
TEST(BlockRing, AFlushAndTheEndWriteEveryBlockHandedOver) {
    RecordingSink sink;
    sink.delay_each_write(2ms);
    BlockRing ring(sink, 10);
    {
        OutputBuffer buffer(ring);
        buffer.put(pattern(35, 'a'));
        buffer.flush();
        EXPECT_EQ(joined(sink.blocks()), pattern(35, 'a'));
        buffer.put(Text("tail"));
    }
    EXPECT_EQ(joined(sink.blocks()), pattern(35, 'a') + "tail");
}

// A report that never fills a block (the usual short one) is written at its
// flushes by its own thread, and no thread is started for it; so are the
// first bytes handed over, as many as the ring is told to write itself. The
// first full block after them starts the writing thread.
TEST(BlockRing, UntilABlockIsFullPastTheBytesWrittenHereTheReportWritesInItsOwnThread) {
    struct Case {
        std::size_t written_here;
        std::size_t first_in_thread;  // of the five writes; 5 for none
    };
    for (const Case c : {Case{0, 2}, Case{15, 2}, Case{16, 3}, Case{32, 5}}) {
        SCOPED_TRACE(c.written_here);
        RecordingSink sink;
        {
            BlockRing ring(sink, 16, FileSpace(), c.written_here);
            OutputBuffer buffer(ring);
            buffer.put(Text("short"));
            buffer.flush();
            buffer.put(Text("er"));
            buffer.flush();
            buffer.put(pattern(40, 'a'));  // two full blocks and 8 bytes
            buffer.flush();
        }
        const auto writers = sink.writers();
        ASSERT_EQ(writers.size(), 5u);
        for (std::size_t i = 0; i < writers.size(); ++i)
            EXPECT_EQ(writers[i] == std::this_thread::get_id(), i < c.first_in_thread) << i;
        EXPECT_EQ(joined(sink.blocks()), "shorter" + pattern(40, 'a'));
    }
}

// The block whose write fails is raised when that block comes round again to
// be filled, whatever the writing thread's pace: the same hand-over for the
// same failure. The blocks handed over after it are dropped; once the failure
// is raised, what is handed over (the error report) is written again.
TEST(BlockRing, AFailedWriteIsRaisedWhenItsBlockComesRoundAndTheBlocksAfterItAreDropped) {
    constexpr std::size_t block = 8;
    constexpr std::size_t count = BlockRing::block_count;
    struct Case {
        int failing_write;  // 1 for the first
        bool reader_gone;
        std::chrono::milliseconds delay;
    };
    const Case cases[] = {
        {1, false, 0ms}, {1, false, 3ms}, {2, false, 0ms}, {3, true, 0ms}, {3, true, 3ms}, {5, false, 1ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("write " + std::to_string(c.failing_write) + " fails, delay " +
                     std::to_string(c.delay.count()) + " ms");
        RecordingSink sink;
        sink.fail_write(c.failing_write, c.reader_gone);
        sink.delay_each_write(c.delay);
        BlockRing ring(sink, block);
        std::string filling(block, '\0');
        const std::size_t failed = static_cast<std::size_t>(c.failing_write - 1);
        std::size_t raised_at = 0;  // the hand-over, counted from 1
        std::variant<std::monostate, int, ReaderGone> raised;
        for (std::size_t handed = 1; handed <= failed + count + 2 && raised_at == 0; ++handed) {
            filling.assign(block, static_cast<char>('a' + handed - 1));
            try {
                ring.hand_over(filling);
            } catch (const DeviceFailure& failure) {
                raised = failure.number, raised_at = handed;
            } catch (const ReaderGone& gone) {
                raised = gone, raised_at = handed;
            }
        }
        EXPECT_EQ(raised_at, failed + count);
        if (c.reader_gone) EXPECT_TRUE(std::holds_alternative<ReaderGone>(raised));
        else EXPECT_EQ(std::get<int>(raised), 61);
        std::vector<std::string> before;
        for (std::size_t i = 0; i < failed; ++i) before.emplace_back(block, static_cast<char>('a' + i));
        EXPECT_EQ(sink.blocks(), before);
        // The error report after the failure.
        filling = "error!";
        ring.hand_over(filling);
        ring.drain(Text());
        before.emplace_back("error!");
        EXPECT_EQ(sink.blocks(), before);
    }
}

// A failure that its block has not yet come round for is raised by the next
// drain, which the report makes before any wait and at its end; then once only.
TEST(BlockRing, ADrainRaisesAFailureNotYetRaised) {
    RecordingSink sink;
    sink.fail_write(1, false);
    BlockRing ring(sink, 4);
    OutputBuffer buffer(ring);
    buffer.put(Text("abcdef"));  // one block handed over, the rest held
    EXPECT_THROW(buffer.flush(), DeviceFailure);
    EXPECT_TRUE(sink.blocks().empty()) << "the bytes after the failed block were written";
    buffer.put(Text("xy"));
    EXPECT_NO_THROW(buffer.flush());
    EXPECT_EQ(joined(sink.blocks()), "xy");
}

}  // namespace
}  // namespace vornelix
