// The byte writer for redirected output: a plain byte stream with CR LF line
// ends, no wrapping, and a counted column for the fit rule.
#pragma once

#include "output/byte_sink.hpp"
#include "output/line_writer.hpp"

namespace vornelix {

class RedirectedWriter final : public LineWriter {
public:
    explicit RedirectedWriter(OutputBuffer& out) : out_(out) {}

    int columns_used() const override { return column_ - 1; }
    void write_item(Text bytes) override;
    void line_end() override {
        out_.put("\r\n");
        column_ = 1;
    }
    void write_system(Text bytes) override { out_.put(bytes); }
    void flush() override { out_.flush(); }

private:
    // An item holding bytes that the table treats apart (NUL, CR, LF, TAB...).
    void write_byte_by_byte(Text bytes);
    // One byte through the table.
    void write_byte(char byte);

    OutputBuffer& out_;
    int column_ = 1;  // where the next byte stands on the current line
};

}  // namespace vornelix
