// What a wait outside the report's steps (a FIFO without a writer, an output
// nobody reads, the walk through a long name) knows of the user's break: one
// break ends every such wait, wherever the run stands.
#pragma once

#include "core/ending.hpp"

namespace vornelix {

class BreakNotice {
public:
    // A break request that the report has not acted on yet.
    virtual bool break_pending() const = 0;
    // Readable from the first break request of the run on, and never drained:
    // a wait polls it beside the descriptor it waits on.
    virtual int wake_fd() const = 0;

protected:
    ~BreakNotice() = default;
};

// A wait that a break ended: the run unwinds as a break, and its edge acts on
// the requests still pending.
[[noreturn]] inline void end_wait_for_break() { throw ProgramEnd{EndingReason::user_break}; }

}  // namespace vornelix
