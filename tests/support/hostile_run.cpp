/*
 * Runs the whole report in-process on given bytes into a capped sink, and judges the results. The
 * run functions differ in the input and in how lines reach the sink: item by item under a bound,
 * in whole lines, or read through a pipe. Each turns the sink's exceptions into fields of the
 * result, which the fault functions then read. Those return an empty string when nothing is wrong,
 * and otherwise a text for the failure message.
 */
#include "hostile_run.hpp"

#include <cstdio>
#include <memory>

#include "capped_sink.hpp"
#include "core/run_time_error.hpp"

namespace harness {

namespace {

bool ends_with(std::string_view text, std::string_view tail) {
    // The sizes are compared first, as the subtraction would wrap for a text shorter than the
    // tail.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

constexpr std::string_view closing_lines =
    "Task complete.\r\nSuggested use VORNELIX filename.AVI > filename.HDR\r\n";
// Narrower than this, the console wraps the closing lines.
constexpr int closing_width = 51;

// The most bytes one item of n bytes may put out: on the console a TAB at
// width 1 is eight blanks, each on its own row (24 bytes); a glyph is at most
// three bytes and its wrap two more.
std::size_t item_output_bound(std::size_t n) { return 32 * n + 16; }

// Passes every call on to the real writer, and puts out each item and each
// line end at once, so that the sink counts the report as it grows and holds
// every item to its bound.
class ItemByItemWriter final : public vornelix::LineWriter {
public:
    ItemByItemWriter(vornelix::LineWriter& writer, CappedSink& sink)
        : writer_(writer), sink_(sink) {}

    int columns_used() const override { return writer_.columns_used(); }
    void write_item(vornelix::Text bytes) override {
        // The bound must be set before the write and lifted only after the flush, or bytes still
        // in the buffer would reach the sink uncounted. When the sink throws, end_item is skipped,
        // which does no harm because the sink then drops whatever follows.
        sink_.begin_item(bytes.size(), item_output_bound(bytes.size()));
        writer_.write_item(bytes);
        writer_.flush();
        sink_.end_item();
    }
    void line_end() override {
        // A line end counts as an item of one byte, so it may put out 32 * 1 + 16 = 48 bytes.
        sink_.begin_item(1, item_output_bound(1));
        writer_.line_end();
        writer_.flush();
        sink_.end_item();
    }
    void write_system(vornelix::Text bytes) override {
        // No item is open here, so these bytes count towards the cap alone.
        writer_.write_system(bytes);
        writer_.flush();
    }
    void flush() override { writer_.flush(); }
    void toggle_printer_echo() override { writer_.toggle_printer_echo(); }
    vornelix::LineRoom room_for_lines() override { return writer_.room_for_lines(); }
    void lines_written(const char* end, int open_columns) override {
        writer_.lines_written(end, open_columns);
    }

private:
    vornelix::LineWriter& writer_;
    CappedSink& sink_;
};

}  // namespace

HostileRun run_hostile(std::string_view bytes, WriterKind kind, int width, std::size_t cap,
                       bool keep_output) {
    CappedSink sink(cap, keep_output);
    HostileRun run;
    run.kind = kind;
    run.width = width;
    EngineOptions options{
        .writer = kind, .width = width, .commit = vornelix::LineCommit::item_by_item};
    // The sink is captured by reference and has to outlive the run, since the wrapper keeps using
    // it.
    options.around_writer = [&sink](vornelix::LineWriter& writer) {
        return std::make_unique<ItemByItemWriter>(writer, sink);
    };
    try {
        run.ending = run_engine(memory_input(bytes, "HOSTILE.AVI"), sink, options);
    } catch (const OutputCapReached&) {
        // The assignment above never took place, so run.ending says nothing about a run that was
        // stopped; capped and runaway_item have to be looked at first.
        run.capped = true;
    } catch (const ItemRanAway& item) {
        run.runaway_item = item.item_size;
    }
    run.output = sink.bytes();
    return run;
}

HostileRun run_in_place(std::string_view bytes, int width, std::size_t cap,
                        std::size_t drain_size) {
    CappedSink sink(cap);
    HostileRun run;
    run.width = width;
    try {
        // With no wrapper nobody calls begin_item, so the sink's item limit stays at its maximum
        // and ItemRanAway cannot arise.
        run.ending = run_engine(
            memory_input(bytes, "HOSTILE.AVI"), sink,
            {.width = width, .commit = vornelix::LineCommit::whole_when_plain, .drain_size = drain_size});
    } catch (const OutputCapReached&) {
        run.capped = true;
    }
    run.output = sink.bytes();
    return run;
}

HostileRun run_through_pipe(std::string_view bytes, int width, std::size_t cap) {
    // The bytes must fit into the pipe, which pipe_input limits to 1 MiB.
    CappedSink sink(cap);
    HostileRun run;
    run.width = width;
    try {
        run.ending = run_engine(pipe_input(bytes, "HOSTILE.AVI"), sink, {.width = width});
    } catch (const OutputCapReached&) {
        run.capped = true;
    }
    run.output = sink.bytes();
    return run;
}

namespace {

// Empty when `got` is the report `expected` is, bytes and ending; otherwise
// what differs, in a text that begins with `how`.
std::string same_report_fault(const HostileRun& expected_run, const HostileRun& got_run,
                              const std::string& how) {
    const std::string& expected = expected_run.output;
    const std::string& got = got_run.output;
    if (expected != got) {
        // Ends at the first differing byte, or at the shorter length when one report is the start
        // of the other: "abc" against "abcd" gives 3.
        std::size_t at = 0;
        while (at < expected.size() && at < got.size() && expected[at] == got[at]) ++at;
        return how + ", the report differs from offset " + std::to_string(at) + " (" +
               std::to_string(got.size()) + " bytes against " + std::to_string(expected.size()) +
               ")";
    }
    if (expected_run.capped != got_run.capped) return "only one of the two reached the cap";
    // Two capped runs have no endings to compare, so equal bytes are enough.
    if (!got_run.capped && (expected_run.ending.reason != got_run.ending.reason ||
                            expected_run.ending.error_number != got_run.ending.error_number))
        return how + ", the report ends otherwise";
    return {};
}

}  // namespace

// Both runs need the same width and cap. The sink keeps the part of a write that still fits, so
// capped outputs have equal length however they were flushed: at cap 10, writes of 4, 4 and 4
// bytes leave 10, as does one of 12.
std::string in_place_fault(const HostileRun& item_by_item, const HostileRun& in_place) {
    return same_report_fault(item_by_item, in_place, "in whole lines");
}

std::string piped_fault(const HostileRun& from_file, const HostileRun& through_pipe) {
    return same_report_fault(from_file, through_pipe, "through a pipe");
}

// The run must have kept its output, because the endings are recognised by its last bytes.
std::string ending_fault(const HostileRun& run) {
    using namespace vornelix;
    if (run.runaway_item)
        return "an item of " + std::to_string(*run.runaway_item) + " bytes put out more than " +
               std::to_string(item_output_bound(*run.runaway_item)) + " bytes";
    if (run.capped) return {};
    switch (run.ending.reason) {
    case EndingReason::normal_end:
        if (ends_with(run.output, closing_lines)) return {};
        if (run.kind == WriterKind::console && run.width < closing_width) return {};
        return "normal end without the closing lines";
    case EndingReason::run_time_error: {
        const int number = run.ending.error_number;
        if (number < 1 || number > 255) return "run-time error number " + std::to_string(number);
        // The report with its location masked: "XXXX:XXXX" then CR LF.
        const std::string report = error_report(number, {0, 0});
        // The location takes 9 characters and CR LF 2, hence 11. The text before them must match
        // exactly, while the location itself is not compared.
        const std::size_t location = report.size() - 11;
        if (run.output.size() >= report.size()) {
            const std::string_view tail =
                std::string_view(run.output).substr(run.output.size() - report.size());
            if (tail.substr(0, location) == std::string_view(report).substr(0, location) &&
                ends_with(tail, "\r\n"))
                return {};
        }
        return "run-time error " + std::to_string(number) + " without its report at the end";
    }
    case EndingReason::user_break:
        return "a break that nobody asked for";
    case EndingReason::reader_gone:
        return "a reader that left, of an output that never fails";
    case EndingReason::input_is_output:
        return "an input refused as the output's file, of an output that is no file";
    }
    return "unknown ending";
}

std::string raw_byte_fault(std::string_view out, bool cut_short) {
    const auto fault = [](const char* what, unsigned byte, std::size_t at) {
        // The longest text used here, with a 20-digit offset, takes 63 characters.
        char text[96];
        std::snprintf(text, sizeof text, "%s %02Xh at output offset %zu", what, byte, at);
        return std::string(text);
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if ((byte < 0x20 && byte != '\r' && byte != '\n') || byte == 0x7f) {
            return fault("raw control byte", byte, i);
        } else if (byte >= 0x80) {
            // A glyph: one whole UTF-8 sequence, and no C1 control (U+0080 to
            // U+009F, which some terminals take as a control sequence).
            const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
            // This has to come before the next test, which reports the same unfinished glyph as a
            // fault.
            if (length != 0 && i + length > out.size() && cut_short) return {};
            if (length == 0 || i + length > out.size()) return fault("raw byte", byte, i);
            // Keeps the payload bits of the lead byte; each later byte adds six. E2h 94h 80h gives
            // 2, then 94h, then 2500h.
            char32_t code = byte & (0x7F >> length);
            for (std::size_t k = 1; k < length; ++k) {
                const auto next = static_cast<unsigned char>(out[i + k]);
                if ((next & 0xC0) != 0x80) return fault("raw byte", byte, i);
                code = code << 6 | (next & 0x3F);
            }
            // C2h 9Bh is well-formed but decodes to 9Bh, so it is refused here.
            if (code >= 0x80 && code <= 0x9F) return fault("C1 control, lead byte", byte, i);
            // The loop's own step moves past the glyph's last byte.
            i += length - 1;
        }
    }
    return {};
}

}  // namespace harness
