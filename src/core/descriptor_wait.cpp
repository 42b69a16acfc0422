#include "core/descriptor_wait.hpp"

#include <cerrno>
#include <poll.h>

namespace vornelix {

WaitResult wait_for_descriptor(int fd, short events, int wake_fd) {
    pollfd watched[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // A poll that fails outright (no memory for its table) may fail every
        // time: made again, the wait could last for ever.
        if (ready < 0) return WaitResult::failed;
        if (watched[1].revents & POLLIN) return WaitResult::woken;
        if (watched[0].revents) return WaitResult::ready;
    }
}

}  // namespace vornelix
