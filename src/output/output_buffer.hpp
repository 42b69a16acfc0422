// The one buffer in front of the report's sink.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <utility>

#include "core/file_fields.hpp"
#include "output/block_ring.hpp"
#include "output/byte_sink.hpp"
#include "output/item_copy.hpp"

namespace vornelix {

// The output buffer. Nothing observable depends on when it drains, as long as
// it drains at every ending, before every wait and before the process exits:
// those are the places that call flush().
class OutputBuffer {
public:
    // A large report leaves in few writes: each write into a file costs the
    // system much more than copying its bytes (measured by bench/run).
    static constexpr std::size_t capacity = 1024 * 1024;

    explicit OutputBuffer(ByteSink& sink) : sink_(&sink) {}
    // Drains once this many bytes are held (at most capacity). A pipe's
    // reader works while the program makes the next block, so there a block
    // a part of the pipe keeps both busy; a file wants few, large writes.
    OutputBuffer(ByteSink& sink, std::size_t drain_size)
        : sink_(&sink), limit_(drain_size < capacity ? drain_size : capacity) {}
    // Into the ring: each full block is handed over while the next fills.
    explicit OutputBuffer(BlockRing& ring)
        : ring_(&ring), limit_(ring.block_size() < capacity ? ring.block_size() : capacity) {}
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;
    // Every ending flushes first; what a failed last write leaves is dropped.
    ~OutputBuffer() {
        try {
            flush();
        } catch (...) {
        }
    }

    void put(char byte) {
        if (used_ == limit_) hand_over_held();
        data_[used_++] = byte;
    }
    // Small enough to inline at every put: the report is millions of short items.
    void put(Text bytes) {
        if (bytes.size() > limit_ - used_) return put_past_end(bytes);
        std::memcpy(data_ + used_, bytes.data(), bytes.size());
        used_ += bytes.size();
    }
    // The same for one report item (a label, a number, an id).
    void put_item(Text bytes) {
        if (bytes.size() > limit_ - used_) return put_past_end(bytes);
        copy_item(data_ + used_, bytes);
        used_ += bytes.size();
    }
    // Room for up to n more bytes, not yet taken: the caller writes them in
    // place and then takes what it wrote with taken_up_to(). Null when fewer
    // are free. Never drains the buffer.
    char* free_room(std::size_t n) { return n > free_size() ? nullptr : data_ + used_; }
    std::size_t free_size() const { return limit_ - used_; }
    void taken_up_to(const char* end) { used_ = static_cast<std::size_t>(end - data_); }
    // Every byte put so far reaches the sink. The bytes held leave the
    // buffer even when the sink fails on them: after a failure nothing of the
    // report is written again.
    void flush() {
        if (!ring_) return hand_over_held();
        ring_->drain(Text(data_, std::exchange(used_, 0)));
    }

private:
    // A full buffer goes on to the sink; in a ring it is written behind the
    // report, which goes on filling the next block.
    void hand_over_held() {
        if (used_ == 0) return;
        const std::size_t held = std::exchange(used_, 0);
        if (ring_) return ring_->hand_over(Text(data_, held));
        sink_->write(Text(data_, held));
    }

    // What does not fit drains the buffer first; an item larger than the whole
    // buffer then goes straight to the sink, after the bytes before it.
    void put_past_end(Text bytes);

    ByteSink* sink_ = nullptr;  // or ring_
    BlockRing* ring_ = nullptr;
    std::size_t limit_ = capacity;
    std::size_t used_ = 0;
    char data_[capacity];  // the one block, handed over or written
};

// The buffer in front of a descriptor's sink, chosen in one place for the
// report and the JSON document: into a file the ring's blocks, written behind
// the report (ring_for_file); anywhere else one buffer that drains once
// `drain_size` bytes are held; a pipe is widened first (output/pipe_capacity).
struct BufferedOutput {
    std::unique_ptr<BlockRing> ring;  // outlives the buffer, which hands it its last block
    std::unique_ptr<OutputBuffer> buffer;
};
BufferedOutput buffered_output(int fd, ByteSink& sink,
                               std::size_t drain_size = OutputBuffer::capacity);

}  // namespace vornelix
