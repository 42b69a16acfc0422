// The report's put operations: the fit rule, then the item through the byte
// writer. Every character of the report passes through here.
#pragma once

#include <cstdint>

#include "runtime/call_site.hpp"
#include "runtime/line_writer.hpp"
#include "runtime/number_form.hpp"
#include "runtime/redirected_writer.hpp"
#include "runtime/run_time_error.hpp"
#include "runtime/text.hpp"

namespace vornelix {

enum class LineEnd : bool { keep_open, end_line };

class ReportOutput {
public:
    // A redirected report is millions of short items: its writer is called
    // directly, with no virtual call per item.
    ReportOutput(LineWriter& writer, int line_width)
        : writer_(writer), redirected_(dynamic_cast<RedirectedWriter*>(&writer)),
          width_(line_width) {}

    // A device behind the writer that fails (the printer echo, or standard
    // output when the buffer drains during the call) raises its error at the
    // report's own call of the operation. A reader that has gone passes
    // through: that ending writes nothing.
    void put_text(Text text, CallSite where = CallSite::current()) {
        try {
            write_fitted(text);
        } catch (const DeviceFailure& failure) {
            raise_error(failure.number, where);
        }
    }
    void put_line(Text text, CallSite where = CallSite::current()) {
        try {
            write_fitted(text);
            line_end();
        } catch (const DeviceFailure& failure) {
            raise_error(failure.number, where);
        }
    }
    void put_long(std::int32_t value, LineEnd ending = LineEnd::keep_open,
                  CallSite where = CallSite::current()) {
        try {
            char number[sizeof(NumberText::bytes)];
            write_fitted(Text(number, write_number_text(value, number)));
            if (ending == LineEnd::end_line) line_end();
        } catch (const DeviceFailure& failure) {
            raise_error(failure.number, where);
        }
    }
    void put_integer(std::int16_t value, LineEnd ending, CallSite where = CallSite::current()) {
        put_long(value, ending, where);
    }

    // The ending's own bytes (error report, "*Break*", the key prompt). A
    // failure to write them is ignored: the ending keeps its own status.
    void write_system(Text bytes) { ignoring_failures([&] { writer_.write_system(bytes); }); }
    void flush_quietly() { ignoring_failures([&] { writer_.flush(); }); }
    // The console's cursor to column 1 of a new line, unless it is there.
    void end_open_line() { ignoring_failures([&] { writer_.end_open_line(); }); }

    // The report so far reaches its reader; bytes that cannot be delivered
    // raise the device's error at `where`.
    void flush(CallSite where = CallSite::current()) {
        try {
            writer_.flush();
        } catch (const DeviceFailure& failure) {
            raise_error(failure.number, where);
        }
    }
    void toggle_printer_echo() { writer_.toggle_printer_echo(); }
    int line_width() const { return width_; }

private:
    template <typename Write>
    static void ignoring_failures(Write write) {
        try {
            write();
        } catch (const DeviceFailure&) {
        } catch (const ReaderGone&) {
        }
    }

    void write_fitted(Text text) {
        if (redirected_)
            write_fitted(*redirected_, text);
        else
            write_fitted(writer_, text);
    }
    template <typename Writer>
    void write_fitted(Writer& writer, Text text) {
        fit(writer, text.size());
        writer.write_item(text);
    }
    void line_end() {
        if (redirected_)
            redirected_->line_end();
        else
            writer_.line_end();
    }

    // An item that does not fit on what is left of the line starts a new one,
    // unless the line is still empty; the item is then written whole.
    template <typename Writer>
    void fit(Writer& writer, std::size_t size) {
        const int used = writer.columns_used();
        const bool fits = size < 256 && used <= width_ &&
                          size <= static_cast<std::size_t>(width_ - used);
        if (!fits && used != 0) writer.line_end();
    }

    LineWriter& writer_;
    RedirectedWriter* redirected_;  // the same writer, when it is the redirected one
    int width_;
};

}  // namespace vornelix
