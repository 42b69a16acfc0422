#include "core/descriptor_wait.hpp"

#include <cerrno>
#include <ctime>
#include <poll.h>

namespace vornelix {

WaitResult wait_for_descriptor(int fd, short events, int wake_fd) {
    pollfd watched[2] = {{fd, events, 0}, {wake_fd, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(watched, 2, -1);
        if (ready < 0 && errno == EINTR) continue;
        // A poll that fails outright (no memory for its table) is made again
        // after a moment: the wait goes on, as a FIFO's writer that has not
        // come yet must not read as the end of the file.
        if (ready < 0) {
            const timespec moment{0, 10'000'000};
            ::nanosleep(&moment, nullptr);
            continue;
        }
        if (watched[1].revents & POLLIN) return WaitResult::woken;
        if (watched[0].revents) return WaitResult::ready;
    }
}

}  // namespace vornelix
