// The report's put operations: the fit rule, then the item through the byte
// writer. Every character of the report passes through here.
#pragma once

#include <concepts>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "core/call_site.hpp"
#include "core/number_form.hpp"
#include "core/run_time_error.hpp"
#include "core/file_fields.hpp"
#include "output/label.hpp"
#include "output/line_run.hpp"
#include "output/line_writer.hpp"
#include "output/redirected_writer.hpp"

namespace vornelix {

enum class LineEnd : bool { keep_open, end_line };

// Any other text (an id read from the file, a hexadecimal text): its bytes are
// looked at as it is written. Arrays are labels.
template <typename T>
concept ReadText = std::convertible_to<const T&, Text> && !std::is_array_v<T>;

// The items of a line put together, each with the report's own call for it:
// a label, a text read from the file, a number.
struct LabelItem {
    Label label;
    CallSite where = CallSite::current();
};
struct TextItem {
    Text text;
    CallSite where = CallSite::current();
};
struct NumberItem {
    std::int32_t value;
    CallSite where = CallSite::current();
};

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
    void put_text(Label label, CallSite where = CallSite::current()) {
        put_label(label, LineEnd::keep_open, where);
    }
    template <ReadText T>
    void put_text(const T& text, CallSite where = CallSite::current()) {
        put_read_text(Text(text), LineEnd::keep_open, where);
    }
    void put_line(Label label, CallSite where = CallSite::current()) {
        put_label(label, LineEnd::end_line, where);
    }
    template <ReadText T>
    void put_line(const T& text, CallSite where = CallSite::current()) {
        put_read_text(Text(text), LineEnd::end_line, where);
    }
    void put_long(std::int32_t value, LineEnd ending = LineEnd::keep_open,
                  CallSite where = CallSite::current()) {
        if (redirected_) {
            const std::size_t size = number_text_size(value);
            if (char* at = line_room(size, ending)) return render_number_text(value, size, at);
        }
        put_number(value, ending, where);
    }
    // A label and a number text closing the line: put_text, then put_long
    // with a line end, each failing at its own site. A line that fits whole
    // goes out as one piece.
    [[gnu::always_inline]] void put_labelled_number(Label label, std::int32_t value,
                                                    CallSite label_where, CallSite value_where) {
        if (redirected_ && label.ordinary()) {
            const Text bytes = label.text();
            const std::size_t size = number_text_size(value);
            if (char* at = line_room(bytes.size() + size, LineEnd::end_line)) {
                copy_item(at, bytes);
                return render_number_text(value, size, at + bytes.size());
            }
        }
        put_label_then_number(label, value, label_where, value_where);
    }

    // The items, then a line end: put one by one, each failing at its own
    // site. A line that fits whole goes out as one piece.
    template <typename... Items>
    [[gnu::always_inline]] void put_line_of(const Items&... items) {
        if (redirected_ && (ordinary(items) && ...)) {
            const std::size_t sizes[] = {size_of(items)...};
            std::size_t size = 0;
            for (std::size_t item_size : sizes) size += item_size;
            if (char* at = line_room(size, LineEnd::end_line)) {
                const std::size_t* item_size = sizes;
                ((at = place(items, *item_size++, at)), ...);
                return;
            }
        }
        put_one_by_one(std::index_sequence_for<Items...>{}, items...);
    }

    // A run of whole lines written in place (a LineRun), none wider than
    // `widest`, with all the buffer's free room and at least `size` bytes;
    // none when the report is not redirected, the line is not empty, a line
    // could be too wide or the buffer lacks the room. end_run() takes the
    // run's bytes.
    LineRun begin_run(std::size_t size, std::size_t widest) {
        if (!redirected_ || widest > static_cast<std::size_t>(width_)) return {};
        char* at = redirected_->run_room(size);
        return at ? LineRun(at, redirected_->run_room_size()) : LineRun();
    }
    void end_run(const LineRun& run) { redirected_->run_ended(run.end()); }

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

    // The common case of a redirected report: the item fits on what is left
    // of the line, so the fit rule writes no line end, and the buffer has room
    // for it and the line end asked for, so nothing drains and nothing can
    // fail. Gives where the item's `size` bytes go, the line end (if asked)
    // and the column already accounted for; null, with nothing written, in
    // every other case, which then takes the general way.
    char* line_room(std::size_t size, LineEnd ending) {
        if (!redirected_ || !fits(redirected_->columns_used(), size)) return nullptr;
        return redirected_->ordinary_columns(size, ending == LineEnd::end_line);
    }
    bool put_in_place(Text bytes, LineEnd ending) {
        char* at = line_room(bytes.size(), ending);
        if (at) copy_item(at, bytes);
        return at != nullptr;
    }
    void put_label(Label label, LineEnd ending, CallSite where) {
        if (label.ordinary() && put_in_place(label.text(), ending)) return;
        put_item(label.text(), ending, where);
    }
    void put_read_text(Text bytes, LineEnd ending, CallSite where) {
        if (redirected_ && redirected_bytes::all_ordinary(bytes) && put_in_place(bytes, ending))
            return;
        put_item(bytes, ending, where);
    }

    // The general way: the fit rule, the item through the writer's byte
    // table, the line end.
    [[gnu::noinline]] void put_item(Text bytes, LineEnd ending, CallSite where) {
        try {
            fit(bytes.size());
            writer_.write_item(bytes);
            if (ending == LineEnd::end_line) writer_.line_end();
        } catch (const DeviceFailure& failure) {
            raise_error(failure.number, where);
        }
    }
    [[gnu::noinline]] void put_label_then_number(Label label, std::int32_t value,
                                                 CallSite label_where, CallSite value_where) {
        put_text(label, label_where);
        put_long(value, LineEnd::end_line, value_where);
    }
    [[gnu::noinline]] void put_number(std::int32_t value, LineEnd ending, CallSite where) {
        const NumberText number = number_text(value);
        put_item(number.text(), ending, where);
    }

    static bool ordinary(const LabelItem& item) { return item.label.ordinary(); }
    static bool ordinary(const TextItem& item) { return redirected_bytes::all_ordinary(item.text); }
    static bool ordinary(const NumberItem&) { return true; }
    static std::size_t size_of(const LabelItem& item) { return item.label.text().size(); }
    static std::size_t size_of(const TextItem& item) { return item.text.size(); }
    static std::size_t size_of(const NumberItem& item) { return number_text_size(item.value); }
    static char* place(const LabelItem& item, std::size_t size, char* at) {
        copy_item(at, item.label.text());
        return at + size;
    }
    static char* place(const TextItem& item, std::size_t size, char* at) {
        copy_item(at, item.text);
        return at + size;
    }
    static char* place(const NumberItem& item, std::size_t size, char* at) {
        render_number_text(item.value, size, at);
        return at + size;
    }
    void put_one(const LabelItem& item, LineEnd ending) { put_label(item.label, ending, item.where); }
    void put_one(const TextItem& item, LineEnd ending) {
        put_read_text(item.text, ending, item.where);
    }
    void put_one(const NumberItem& item, LineEnd ending) {
        put_long(item.value, ending, item.where);
    }
    template <std::size_t... I, typename... Items>
    [[gnu::noinline]] void put_one_by_one(std::index_sequence<I...>, const Items&... items) {
        constexpr std::size_t last = sizeof...(Items) - 1;
        (put_one(items, I == last ? LineEnd::end_line : LineEnd::keep_open), ...);
    }

    // An item that does not fit on what is left of the line starts a new one,
    // unless the line is still empty; the item is then written whole.
    void fit(std::size_t size) {
        const int used = writer_.columns_used();
        if (!fits(used, size) && used != 0) writer_.line_end();
    }
    // The item is below 256 bytes, at most W columns are used, and it is no
    // longer than what is left; as no writer's column falls below 1 (u is
    // never negative), the last two are one comparison.
    bool fits(int used, std::size_t size) const {
        return size < 256 && used + static_cast<int>(size) <= width_;
    }

    LineWriter& writer_;
    RedirectedWriter* redirected_;  // the same writer, when it is the redirected one
    int width_;
};

}  // namespace vornelix
