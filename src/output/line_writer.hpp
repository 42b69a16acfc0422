// The byte writer behind the report's line cursor: one for redirected
// output, one for the console, chosen once at start. Each keeps its own idea
// of the column.
#pragma once

#include <cstddef>

#include "core/file_fields.hpp"
#include "output/output_failure.hpp"

namespace vornelix {

// Room in the output buffer for whole lines written as they are: each line's
// bytes, every one of them passing the redirected byte table unchanged and no
// more of them than the line is wide, then CR LF. Empty: no such room.
struct LineRoom {
    char* begin = nullptr;
    char* end = nullptr;
    std::size_t size() const { return static_cast<std::size_t>(end - begin); }
};

// How a redirected writer takes a line that nothing can act on: whole, in
// the room it gives; or item by item, through the fit rule and the byte
// table, as every other line goes. Both write the same bytes; the second is
// there for tests and the fuzzer to compare the two.
enum class LineCommit : bool { whole_when_plain, item_by_item };

class LineWriter {
public:
    virtual ~LineWriter() = default;

    // Columns already used on the current line (the fit rule's u).
    virtual int columns_used() const = 0;
    // The bytes of one item, each through the writer's byte table.
    virtual void write_item(Text bytes) = 0;
    // A line end (CR through the byte table).
    virtual void line_end() = 0;
    // The ending's own bytes (error report, "*Break*", the key prompt): written
    // as they are, line ends included, outside the report's column counting.
    virtual void write_system(Text bytes) = 0;
    // After the ending's last text: the shell's prompt starts on a line of its
    // own. Only the console writer has anything to do.
    virtual void end_open_line() {}
    // Everything written so far reaches its destination.
    virtual void flush() = 0;
    // Switches the printer echo; only the console writer echoes.
    virtual void toggle_printer_echo() {}
    // The buffer's free room for whole lines, given only at the start of a
    // line and only by a writer whose lines may go so; empty otherwise.
    virtual LineRoom room_for_lines() { return {}; }
    // What was written into that room, up to `end`, is taken into the
    // buffer: whole lines, then `open_columns` bytes of a line not ended yet.
    virtual void lines_written(const char* end, int open_columns) {
        static_cast<void>(end);
        static_cast<void>(open_columns);
    }
};

}  // namespace vornelix
