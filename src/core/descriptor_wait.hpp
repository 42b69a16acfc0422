// Waiting on a descriptor that may never become ready (a FIFO without a
// writer, a pipe nobody reads, a terminal held by Ctrl+S): the wait also
// watches a wake-up descriptor, so that one break ends it.
#pragma once

namespace vornelix {

// failed: the wait itself could not be made (poll failed, not interrupted);
// errno tells why, and the caller ends the read or write it waited for.
enum class WaitResult { ready, woken, failed };

// Waits until `fd` reports one of `events`, a hang-up or an error, or until
// `wake_fd` is readable (-1: only the descriptor counts).
WaitResult wait_for_descriptor(int fd, short events, int wake_fd);

}  // namespace vornelix
