// A ring of output blocks and the thread that writes them: the report makes
// its next block while the kernel takes the ones before it into the file.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

#include "output/byte_sink.hpp"
#include "output/file_space.hpp"

namespace vornelix {

// The report makes its lines in a block of its own (the output buffer's), and
// hands each full one over: the ring copies it whole into its next free block,
// and the writing thread gives the ring's blocks to the sink in the same order.
// A ring block is never touched by the report between its hand-over and its
// return. One copy of a whole block costs the report much less than making its
// lines straight into memory that the writing thread's core has just read:
// there each of its many small stores waits for its line to come back.
//
// A failed write is raised in the report's thread, always at the same point of
// the report for the same failure: when the block that failed comes round
// again to be filled (or at the next drain, if that comes first). The blocks
// handed over after it are dropped, as a failed write drops what follows it;
// what is handed over once the failure is raised (the error report) is
// written again.
class BlockRing {
public:
    static constexpr std::size_t block_count = 3;

    // Throws std::bad_alloc when the blocks cannot be had. The first
    // `written_here` bytes handed over are written at once in the report's
    // own thread; the thread starts with the first full block after them: a
    // report that never passes them starts none, and its memory stays that of
    // one block. When no thread can be had, each block is written in the
    // report's thread as it is handed over. Every write has its room in
    // `space` first: the writing thread's `room_ahead` bytes at a time.
    BlockRing(ByteSink& sink, std::size_t block_size, FileSpace space = {},
              std::size_t written_here = 0, off_t room_ahead = 0);
    BlockRing(const BlockRing&) = delete;
    BlockRing& operator=(const BlockRing&) = delete;
    // Writes what was handed over, then ends the thread.
    ~BlockRing();

    // The most bytes handed over at once.
    std::size_t block_size() const { return block_size_; }
    // `bytes` (at most a block) go to the sink, copied into the ring; the
    // caller may fill their place again at once, even when this throws the
    // sink's failure of an earlier block.
    void hand_over(Text bytes);
    // `bytes` (at most a block; none at all) and every block handed over
    // before them reach the sink; throws the sink's failure not yet raised.
    // A report that never filled a block writes here, in its own thread, and
    // starts none.
    void drain(Text bytes);

private:
    char* block(std::size_t sequence) const { return blocks_.get() + (sequence % block_count) * block_size_; }
    void write_blocks();
    // In the report's own thread.
    void write_here(Text bytes) {
        if (!bytes.empty()) space_.write(sink_, bytes);
    }
    // Throws the failure after the blocks handed over with it have been dropped.
    [[noreturn]] void raise_failure(std::unique_lock<std::mutex>& lock);

    static constexpr std::align_val_t page_alignment{4096};
    struct PagesFree {
        void operator()(char* pages) const { ::operator delete[](pages, page_alignment); }
    };

    ByteSink& sink_;
    FileSpace space_;
    const std::size_t block_size_;
    std::unique_ptr<char[], PagesFree> blocks_;

    std::mutex mutex_;
    std::condition_variable handed_over_;  // to the writing thread
    std::condition_variable came_back_;    // to the report's thread
    std::size_t handed_ = 0;               // blocks handed over, in sequence
    std::size_t done_ = 0;                 // of them, written or dropped
    std::size_t sizes_[block_count] = {};
    std::exception_ptr failure_;           // the sink's, not yet raised
    std::size_t failed_block_ = 0;         // the sequence of the block it failed on
    bool stopping_ = false;
    std::size_t written_here_;  // bytes still to write before the thread starts
    const off_t room_ahead_;
    bool started_ = false;  // the thread, or the try to start it
    std::thread thread_;
};

// Into a file the kernel takes the report's bytes in about the time the
// report takes to make them, so there they are written behind it. Elsewhere
// a write may wait on a reader, and a break must end that wait in the
// report's own thread. Null for a descriptor that is no file, and when the
// blocks cannot be had: the report's own buffer writes then.
std::unique_ptr<BlockRing> ring_for_file(int fd, ByteSink& sink);

}  // namespace vornelix
