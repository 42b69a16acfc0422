#include "output/pipe_pages_sink.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/uio.h>
#include <unistd.h>

namespace vornelix {

namespace {

constexpr std::size_t page_size = 4096;

// The default pipe-max-size: what any user may ask for.
constexpr int widened_pipe_size = 1024 * 1024;

void widen_pipe(int fd) {
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    // A smaller largest size refuses; the pipe then stays as it is.
    if (size >= 0 && size < widened_pipe_size) ::fcntl(fd, F_SETPIPE_SZ, widened_pipe_size);
}

// The mapping of one piece, unmapped however its hand-over ends.
class FreshPages {
public:
    explicit FreshPages(std::size_t bytes) : size_((bytes + page_size - 1) / page_size * page_size) {
        // Populated at once: one call has all the pages where a fault for
        // each would cost more than the copy into them.
        void* pages = ::mmap(nullptr, size_, PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
        if (pages == MAP_FAILED) return;
        pages_ = static_cast<char*>(pages);
        ::madvise(pages_, size_, MADV_DONTFORK);
    }
    ~FreshPages() {
        if (pages_) ::munmap(pages_, size_);
    }
    FreshPages(const FreshPages&) = delete;
    FreshPages& operator=(const FreshPages&) = delete;
    char* get() const { return pages_; }

private:
    std::size_t size_;
    char* pages_ = nullptr;
};

}  // namespace

PipePagesSink::PipePagesSink(int fd, const BreakNotice& breaks)
    : pages_out_(fd, splice_pages), copies_out_(fd) {
    pages_out_.end_waits_on_break(breaks);
    copies_out_.end_waits_on_break(breaks);
    widen_pipe(fd);
}

ssize_t PipePagesSink::splice_pages(int fd, const void* bytes, std::size_t n) {
    iovec pages{const_cast<void*>(bytes), n};
    const ssize_t taken = ::vmsplice(fd, &pages, 1, 0);
    // A kernel without it, or an output that is no pipe after all: copied.
    if (taken < 0 && (errno == ENOSYS || errno == EINVAL || errno == EBADF)) return ::write(fd, bytes, n);
    return taken;
}

bool PipePagesSink::hand_over_copy(Text piece) {
    const FreshPages pages(piece.size());
    if (!pages.get()) return false;
    std::memcpy(pages.get(), piece.data(), piece.size());
    pages_out_.write(Text(pages.get(), piece.size()));
    return true;
}

void PipePagesSink::write(Text bytes) {
    while (!bytes.empty()) {
        const Text piece = bytes.substr(0, block_size);
        if (!hand_over_copy(piece)) return copies_out_.write(bytes);
        bytes.remove_prefix(piece.size());
    }
}

}  // namespace vornelix
