// The byte writer for the console: the report drawn on a terminal. Every byte
// of an item shows as its code page 437 glyph but TAB, CR and LF, which lay
// the line out; the writer sends no escape sequence and no bell, so no byte of
// the input file acts on the terminal.
#pragma once

#include <string>
#include <utility>

#include "output/output_buffer.hpp"
#include "output/line_writer.hpp"
#include "output/printer_echo.hpp"

namespace vornelix {

class ConsoleWriter final : public LineWriter {
public:
    // start_column: where the terminal's cursor stands when the report begins;
    // printer: the device the printer echo writes to.
    ConsoleWriter(OutputBuffer& out, int line_width, int start_column = 1,
                  std::string printer = PrinterEcho::default_device)
        : out_(out), width_(line_width), column_(start_column), echo_(std::move(printer)) {}

    // The cursor column - 1; W while a wrap is pending.
    int columns_used() const override { return column_ - 1; }
    void write_item(Text bytes) override;
    void line_end() override {
        new_line();
        if (echo_.on()) echo_.echo("\r");
    }
    void write_system(Text bytes) override;
    void end_open_line() override;
    void flush() override { out_.flush(); }
    void toggle_printer_echo() override { echo_.toggle(); }
    // For a terminal that does not read UTF-8: every glyph outside printable
    // ASCII shows as `?`, so no byte of 80h and above is sent.
    void show_ascii_only() { ascii_only_ = true; }

private:
    void put_glyph(unsigned char byte);
    void new_line();
    bool wrap_pending() const { return column_ > width_; }
    bool at_tab_stop() const;

    OutputBuffer& out_;
    int width_;
    int column_;  // 1-based; W + 1 is a pending wrap, the cursor stays in column W
    PrinterEcho echo_;
    bool ascii_only_ = false;
};

}  // namespace vornelix
