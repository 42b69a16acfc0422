// The report's put operations: the fit rule, then the item through the byte
// writer. Every character of the report passes through here.
#pragma once

#include <cstdint>

#include "core/call_site.hpp"
#include "core/number_form.hpp"
#include "core/run_time_error.hpp"
#include "core/text.hpp"
#include "output/line_writer.hpp"

namespace vornelix {

enum class LineEnd : bool { keep_open, end_line };

class ReportOutput {
public:
    ReportOutput(LineWriter& writer, int line_width) : writer_(writer), width_(line_width) {}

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
            writer_.line_end();
        } catch (const DeviceFailure& failure) {
            raise_error(failure.number, where);
        }
    }
    void put_long(std::int32_t value, LineEnd ending = LineEnd::keep_open,
                  CallSite where = CallSite::current()) {
        try {
            char number[sizeof(NumberText::bytes)];
            write_fitted(Text(number, write_number_text(value, number)));
            if (ending == LineEnd::end_line) writer_.line_end();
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
        fit(text.size());
        writer_.write_item(text);
    }

    // An item that does not fit on what is left of the line starts a new one,
    // unless the line is still empty; the item is then written whole.
    void fit(std::size_t size) {
        const int used = writer_.columns_used();
        const bool fits = size < 256 && used <= width_ &&
                          size <= static_cast<std::size_t>(width_ - used);
        if (!fits && used != 0) writer_.line_end();
    }

    LineWriter& writer_;
    int width_;
};

}  // namespace vornelix
