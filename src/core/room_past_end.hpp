// The disk room reserved ahead of the report's writes past its file's end,
// and its giving back: at the end of the output, and in the handlers of the
// signals that end the process, which know nothing of the output.
#pragma once

#include <sys/types.h>

namespace vornelix {

// Frees what is allocated past the size of fd when the room reserved reached
// past it (up to reserved_end), keeping the size. Its errno is the caller's.
// Async-signal-safe.
void give_back_room(int fd, off_t reserved_end) noexcept;

// The one output's room, for the signal handlers: fd -1 for none.
void note_room_past_end(int fd, off_t reserved_end) noexcept;

// Every write into a file with room past its end is made inside one: a
// handler that gives the room back first waits for a write in another thread
// to end, and once it has begun no write begins (the thread that would make
// one waits for the process to end instead).
class RoomWrite {
public:
    RoomWrite() noexcept;
    ~RoomWrite();
    RoomWrite(const RoomWrite&) = delete;
    RoomWrite& operator=(const RoomWrite&) = delete;
};

// For an ending the program cannot undo (a signal's handler, an end at once):
// gives back the noted room, after the write another thread is making, and no
// write begins after it. Async-signal-safe.
void give_back_room_past_end() noexcept;

}  // namespace vornelix
