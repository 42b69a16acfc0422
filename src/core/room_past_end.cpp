#include "core/room_past_end.hpp"

#include <atomic>
#include <cerrno>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace vornelix {

namespace {

// Read in signal handlers: lock-free atomics only.
std::atomic<int> noted_fd{-1};
std::atomic<off_t> noted_end{0};
std::atomic<long> writing_thread{0};  // the id of the thread making a write; 0 for none
std::atomic<bool> ending{false};
static_assert(std::atomic<off_t>::is_always_lock_free && std::atomic<long>::is_always_lock_free);

// A write of a report block into a file takes milliseconds; one that the
// disk holds longer than this many is not waited for.
constexpr int longest_wait_ms = 2000;

long this_thread() noexcept { return ::syscall(SYS_gettid); }

}  // namespace

void give_back_room(int fd, off_t reserved_end) noexcept {
    if (fd < 0) return;
    const int saved_errno = errno;
    struct stat status;
    // ext4 punches no hole past the size, but a truncation to the size frees
    // every block past it. The size is taken the moment before, so what
    // another writer of the file puts at its end stays, unless it comes
    // between the two calls.
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size < reserved_end)
        (void)::ftruncate(fd, status.st_size);
    errno = saved_errno;
}

void note_room_past_end(int fd, off_t reserved_end) noexcept {
    noted_end.store(reserved_end);
    noted_fd.store(fd);
}

RoomWrite::RoomWrite() noexcept {
    writing_thread.store(this_thread());
    // An ending has begun: this thread neither reserves nor writes again,
    // and the ending's own thread ends the process.
    if (ending.load()) {
        writing_thread.store(0);
        for (;;) ::pause();
    }
}

RoomWrite::~RoomWrite() { writing_thread.store(0); }

void give_back_room_past_end() noexcept {
    ending.store(true);
    const int fd = noted_fd.load();
    if (fd < 0) return;
    // A write another thread is making ends first (this thread's own, if the
    // signal came in the middle of one, cannot go on meanwhile). One still
    // going after the longest wait would be cut by the truncation: the room
    // stays then.
    const long self = this_thread();
    for (int waited = 0;; ++waited) {
        const long writer = writing_thread.load();
        if (writer == 0 || writer == self) break;
        if (waited == longest_wait_ms) return;
        const timespec a_moment{0, 1000 * 1000};
        ::nanosleep(&a_moment, nullptr);
    }
    give_back_room(fd, noted_end.load());
}

}  // namespace vornelix
