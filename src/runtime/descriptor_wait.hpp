// Waiting on a descriptor that may never become ready (a FIFO without a
// writer, a pipe nobody reads, a terminal held by Ctrl+S): the wait also
// watches the break watch's wake-up descriptor, so one break ends it.
#pragma once

namespace vornelix {

class BreakWatch;

enum class WaitResult { ready, break_requested };

// Waits until `fd` reports one of `events`, a hang-up or an error, or until a
// break has been requested (without a watch, only the descriptor counts).
WaitResult wait_for_descriptor(int fd, short events, const BreakWatch* keys);

}  // namespace vornelix
