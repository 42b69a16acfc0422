// The byte writer for redirected output: a plain byte stream with CR LF line
// ends, no wrapping, and a counted column for the fit rule.
#pragma once

#include "output/output_buffer.hpp"
#include "output/line_writer.hpp"
#include "output/redirected_bytes.hpp"

namespace vornelix {

class RedirectedWriter final : public LineWriter {
public:
    explicit RedirectedWriter(OutputBuffer& out,
                              LineCommit commit = LineCommit::whole_when_plain)
        : out_(out), commit_(commit) {}

    int columns_used() const override { return column_ - 1; }
    void write_item(Text bytes) override;
    void line_end() override {
        out_.put("\r\n");
        column_ = 1;
    }
    void write_system(Text bytes) override { out_.put(bytes); }
    void flush() override { out_.flush(); }
    // At a line's start, all of the buffer's free room: whole lines there
    // leave the column at 1.
    LineRoom room_for_lines() override {
        if (column_ != 1 || commit_ == LineCommit::item_by_item) return {};
        char* at = out_.free_room(0);
        return {at, at + out_.free_size()};
    }
    void lines_written(const char* end, int open_columns) override {
        out_.taken_up_to(end);
        column_ = 1 + open_columns;
    }

private:
    // An item holding bytes that the table treats apart (NUL, CR, LF, TAB...).
    void write_byte_by_byte(Text bytes);
    // One byte through the table.
    void write_byte(char byte);

    OutputBuffer& out_;
    LineCommit commit_;
    int column_ = 1;  // where the next byte stands on the current line
};

}  // namespace vornelix
