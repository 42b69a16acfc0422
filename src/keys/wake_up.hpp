// A wake-up descriptor: an eventfd that one side signals and the other polls
// beside what it waits on (the break watch's for the report's waits, the
// keyboard watch's for its own thread).
#pragma once

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <system_error>
#include <unistd.h>

namespace vornelix {

// Throws std::system_error when no descriptor can be had.
inline int make_wake_up_descriptor() {
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    return fd;
}

// Readable from now on, until the waiting side reads it.
inline void wake_up(int fd) {
    const std::uint64_t one = 1;
    // A wake-up that is lost leaves its waiter waiting for good.
    while (::write(fd, &one, sizeof one) < 0 && errno == EINTR) {
    }
}

}  // namespace vornelix
