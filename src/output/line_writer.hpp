// The byte writer behind the report's put operations: one for redirected
// output, one for the console. Each keeps its own idea of the column.
#pragma once

#include "core/file_fields.hpp"
#include "output/output_failure.hpp"

namespace vornelix {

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
};

}  // namespace vornelix
