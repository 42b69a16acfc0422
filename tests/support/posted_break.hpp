// A break notice with no keyboard and no signals behind it, for the waits of
// the layers below the report: post() is the user's break, and from then on
// the notice's descriptor is readable, as the break watch's is.
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

#include "core/break_notice.hpp"

namespace harness {

class PostedBreak final : public vornelix::BreakNotice {
public:
    PostedBreak() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~PostedBreak() { ::close(fd_); }
    PostedBreak(const PostedBreak&) = delete;
    PostedBreak& operator=(const PostedBreak&) = delete;

    void post() {
        pending_.store(true);
        const std::uint64_t one = 1;
        while (::write(fd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
    bool break_pending() const override { return pending_.load(); }
    int wake_fd() const override { return fd_; }

private:
    int fd_;
    std::atomic<bool> pending_ = false;
};

}  // namespace harness
