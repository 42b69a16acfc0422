// The report's bytes into a descriptor.
#pragma once

#include <cstddef>
#include <sys/types.h>

#include "output/byte_sink.hpp"

namespace vornelix {

class BreakNotice;

// Standard output or any other descriptor. A full disk, a quota or a file size
// limit is error 61, a reader that has gone is ReaderGone, any other failure
// error 57. A descriptor that cannot take more yet (non-blocking: the
// report's own open of a pipe or a terminal) is waited on; a wait that cannot
// be made is error 57 too. Once a break is requested, a wait lasts only while
// the reader keeps taking bytes: an output that takes nothing for a moment is
// given up, and from then on what it cannot take at once is dropped.
class FdSink final : public ByteSink {
public:
    // The system's write, replaceable so that tests can make it fail.
    using SystemWrite = ssize_t (*)(int fd, const void* bytes, std::size_t n);

    explicit FdSink(int fd, SystemWrite system_write = default_write)
        : fd_(fd), system_write_(system_write) {}
    void write(Text bytes) override;
    // From here on a break request ends a wait for the reader; when the report
    // has not yet acted on it, the run ends by the break.
    void end_waits_on_break(const BreakNotice& breaks) { breaks_ = &breaks; }
    // For a blocking pipe (one that could not be reopened non-blocking): each
    // write first waits for room, as for a non-blocking one, and takes at
    // most PIPE_BUF, which a pipe with room takes without blocking.
    void wait_for_room_before_each_write() { waits_for_room_ = true; }

    // For a socket: send() that declines to wait, and raises no SIGPIPE.
    static ssize_t socket_write(int fd, const void* bytes, std::size_t n);

private:
    static ssize_t default_write(int fd, const void* bytes, std::size_t n);
    // Until the descriptor takes bytes again; false when the bytes are to be
    // dropped instead.
    bool wait_until_writable();

    int fd_;
    SystemWrite system_write_;
    const BreakNotice* breaks_ = nullptr;
    bool break_seen_ = false;
    bool gave_up_ = false;
    bool waits_for_room_ = false;
};

}  // namespace vornelix
