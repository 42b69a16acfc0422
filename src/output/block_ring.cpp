#include "output/block_ring.hpp"

#include <cstring>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace vornelix {

namespace {

// As large as the one buffer without a ring: a file wants few, large writes.
constexpr std::size_t ring_block_size = 1024 * 1024;
// A report smaller than this is written from its own thread: a thread and
// three more blocks cost it more than the writes behind it gain.
constexpr std::size_t ring_start = 4 * ring_block_size;
// The writing thread reserves the room of this many bytes at a time: fewer,
// larger ranges for ext4 to allocate. A report that ends has what it did not
// fill given back; SIGKILL can leave it allocated (the manual says so).
constexpr off_t writing_thread_room = 8 * 1024 * 1024;

}  // namespace

BlockRing::BlockRing(ByteSink& sink, std::size_t block_size, FileSpace space,
                     std::size_t written_here, off_t room_ahead)
    : sink_(sink),
      space_(std::move(space)),
      block_size_(block_size),
      // Whole pages, as the allocator gives them: a report of one block
      // touches that block only.
      blocks_(static_cast<char*>(::operator new[](block_count * block_size, page_alignment))),
      written_here_(written_here),
      room_ahead_(room_ahead) {}

BlockRing::~BlockRing() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    handed_over_.notify_one();
    thread_.join();
}

void BlockRing::hand_over(Text bytes) {
    if (!started_ && written_here_ >= bytes.size()) {
        written_here_ -= bytes.size();
        return write_here(bytes);
    }
    if (!std::exchange(started_, true)) {
        try {
            thread_ = std::thread(&BlockRing::write_blocks, this);
        } catch (const std::system_error&) {
        }
    }
    if (!thread_.joinable()) return write_here(bytes);
    // This sequence's block came back before the last hand-over returned.
    std::memcpy(block(handed_), bytes.data(), bytes.size());
    std::unique_lock lock(mutex_);
    sizes_[handed_ % block_count] = bytes.size();
    ++handed_;
    handed_over_.notify_one();
    // The next block to copy into is the one handed over block_count blocks ago.
    came_back_.wait(lock, [&] { return done_ + block_count > handed_; });
    if (failure_ && failed_block_ + block_count <= handed_) raise_failure(lock);
}

void BlockRing::drain(Text bytes) {
    if (!thread_.joinable()) return write_here(bytes);
    if (!bytes.empty()) hand_over(bytes);
    std::unique_lock lock(mutex_);
    came_back_.wait(lock, [&] { return done_ == handed_; });
    if (failure_) raise_failure(lock);
}

void BlockRing::raise_failure(std::unique_lock<std::mutex>& lock) {
    came_back_.wait(lock, [&] { return done_ == handed_; });
    const std::exception_ptr failure = std::exchange(failure_, nullptr);
    lock.unlock();
    std::rethrow_exception(failure);
}

void BlockRing::write_blocks() {
    // A report of more than one block soon fills them all: their pages are
    // had at once, here rather than one by one in the report's thread. The
    // memory is then the same for every report of this size or more.
    // (Older kernels decline; the pages then come as the report fills them.)
    ::madvise(blocks_.get(), block_count * block_size_, MADV_POPULATE_WRITE);
    std::unique_lock lock(mutex_);
    for (;;) {
        handed_over_.wait(lock, [&] { return done_ < handed_ || stopping_; });
        if (done_ == handed_) return;
        const std::size_t sequence = done_;
        // After a failure the blocks that follow are dropped until it is raised.
        const bool dropped = failure_ != nullptr;
        lock.unlock();
        std::exception_ptr failed;
        if (!dropped) {
            try {
                const std::size_t size = sizes_[sequence % block_count];
                space_.write(sink_, Text(block(sequence), size), room_ahead_);
            } catch (...) {
                failed = std::current_exception();
            }
        }
        lock.lock();
        if (failed) {
            failure_ = failed;
            failed_block_ = sequence;
        }
        ++done_;
        came_back_.notify_one();
    }
}

std::unique_ptr<BlockRing> ring_for_file(int fd, ByteSink& sink) {
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return nullptr;
    try {
        return std::make_unique<BlockRing>(sink, ring_block_size, FileSpace::for_file(fd), ring_start,
                                           writing_thread_room);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace vornelix
