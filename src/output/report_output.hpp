// The report's line cursor: every line of the report is put here item by
// item (a label, a text read from the file, a number) and ended. Every
// character of the report passes through here.
//
// Where a line goes is decided at its start: when the writer gives room in
// the output buffer for whole lines, the line is written straight there;
// otherwise it goes item by item through the fit rule, the writer's byte
// table and the buffer's drains. The first item that could not go straight
// (one the fit rule would move to a new line, or with a byte that the byte
// table acts on) leaves the items before it where they are, as the general
// way would have written them, and takes the general way with the rest of
// the line. Only the general way can drain the buffer, so an item or a line
// end fails at its own call.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "core/call_site.hpp"
#include "core/file_fields.hpp"
#include "core/number_form.hpp"
#include "output/item_copy.hpp"
#include "output/output_buffer.hpp"
#include "output/label.hpp"
#include "output/line_writer.hpp"
#include "output/redirected_bytes.hpp"

namespace vornelix {

// Any other text (an id read from the file, a hexadecimal text): its bytes are
// looked at as it is put. Arrays are labels.
template <typename T>
concept ReadText = std::convertible_to<const T&, Text> && !std::is_array_v<T>;

class ReportOutput {
public:
    ReportOutput(LineWriter& writer, int line_width)
        : writer_(writer), width_(line_width),
          straight_width_(std::min<std::ptrdiff_t>(line_width, straight_line_capacity)) {}
    ReportOutput(const ReportOutput&) = delete;
    ReportOutput& operator=(const ReportOutput&) = delete;
    // What was written straight into the buffer is the buffer's.
    ~ReportOutput() { give_up_room(); }

    // One line through the cursor, from its first item to its end. While it
    // goes straight its place in the room (where the next byte goes, how far
    // the line may go, where the last line may start) is held here rather
    // than read back from the cursor at every item: the report's bytes are
    // stored through char pointers, which the compiler must take to reach
    // any object, the cursor's too. The cursor is given the place back at
    // the line's end and before the general way, where an item or the end
    // can fail: every line is ended, and the items of a line left before its
    // end are not the report's.
    //
    // A record's lines may go on in one Line: end_and_hold() ends a line and
    // keeps the place here for the next, so that it is neither stored nor
    // read back between them. Whatever may use the output meanwhile (a
    // step's look at the requests that finds some, a read that may wait) is
    // given the place first, and the Line takes it back after. Whoever keeps
    // a Line from line to line gives the place back when an error passes
    // while the Line holds it (holding() says whether it does).
    //
    // A device behind the writer that fails (the printer echo, or standard
    // output when the buffer drains while the item is written) raises its
    // error at the item's own call. A reader that has gone passes through:
    // that ending writes nothing.
    class [[nodiscard]] Line {
    public:
        explicit Line(ReportOutput& out) : out_(out) { take_place(); }

        [[gnu::always_inline]] void put(Label label, CallSite where = CallSite::current()) {
            const Text bytes = label.text();
            if (label.ordinary() && fits(bytes.size())) [[likely]]
                return copy(bytes);
            put_item_by_item(bytes, where);
        }
        // Any other text: its bytes are looked at as it is put.
        template <ReadText T>
        [[gnu::always_inline]] void put(const T& text, CallSite where = CallSite::current()) {
            const Text bytes(text);
            if (fits(bytes.size()) && redirected_bytes::all_ordinary(bytes)) [[likely]]
                return copy(bytes);
            put_item_by_item(bytes, where);
        }
        [[gnu::always_inline]] void put(std::int32_t value, CallSite where = CallSite::current()) {
            const std::size_t size = render_number_text_within(value, at_, end_ - at_);
            if (size != 0) [[likely]]
                return advance(size);
            put_item_by_item(number_text(value).text(), where);
        }
        // The line's end, which fails at its own call; the cursor has the
        // place after it.
        [[gnu::always_inline]] void end(CallSite where = CallSite::current()) {
            end_and_hold(where);
            give_back_place();
        }
        // The same, the place held on here for the next line. One test goes
        // straight: the line went straight and the room holds another after
        // it.
        [[gnu::always_inline]] void end_and_hold(CallSite where = CallSite::current()) {
            if (at_ + 2 <= last_) [[likely]] {
                std::memcpy(at_, "\r\n", 2);
                at_ += 2;
                end_ = at_ + out_.straight_width_;
                return;
            }
            given_back([&] { out_.end_line_item_by_item(where); });
        }
        // `use` runs while the cursor has the place, which is taken back after
        // it: for whatever may use the output. An error passing leaves the
        // place given back.
        template <typename Use>
        [[gnu::always_inline]] auto given_back(Use use) -> decltype(use()) {
            give_back_place();
            if constexpr (std::is_void_v<decltype(use())>) {
                use();
                take_place();
            } else {
                decltype(auto) result = use();
                take_place();
                return result;
            }
        }
        // The cursor is given the place, or it is taken from the cursor again.
        void give_back_place() {
            out_.at_ = at_;
            out_.straight_end_ = end_;
            held_ = false;
        }
        void take_place() {
            at_ = out_.at_;
            end_ = out_.straight_end_;
            last_ = out_.last_line_start_;
            held_ = true;
        }
        bool holding() const { return held_; }

    private:
        bool fits(std::size_t size) const { return fits_straight(size, at_, end_); }
        void copy(Text bytes) {
            copy_item(at_, bytes);
            advance(bytes.size());
        }
        void advance(std::size_t size) { at_ += size; }
        // The general way may give up the room or begin the line's: it is
        // given the place, which is taken back from the cursor after it.
        void put_item_by_item(Text bytes, CallSite where) {
            given_back([&] { out_.put_item_by_item(bytes, where); });
        }

        ReportOutput& out_;
        char* at_;
        char* end_;
        char* last_;
        bool held_;
    };

    // A line's items one call each, and its end.
    [[gnu::always_inline]] void put(Label label, CallSite where = CallSite::current()) {
        put_one(label, where);
    }
    template <ReadText T>
    [[gnu::always_inline]] void put(const T& text, CallSite where = CallSite::current()) {
        put_one(text, where);
    }
    [[gnu::always_inline]] void put(std::int32_t value, CallSite where = CallSite::current()) {
        put_one(value, where);
    }
    [[gnu::always_inline]] void end_line(CallSite where = CallSite::current()) {
        Line(*this).end(where);
    }

    // The ending's own bytes (error report, "*Break*", the key prompt). A
    // failure to write them is ignored: the ending keeps its own status.
    void write_system(Text bytes) {
        ignoring_failures([&] {
            give_up_room();
            writer_.write_system(bytes);
        });
    }
    void flush_quietly() {
        ignoring_failures([&] {
            give_up_room();
            writer_.flush();
        });
    }
    // The console's cursor to column 1 of a new line, unless it is there.
    void end_open_line() {
        ignoring_failures([&] {
            give_up_room();
            writer_.end_open_line();
        });
    }

    // The report so far reaches its reader; bytes that cannot be delivered
    // raise the device's error at `where`.
    void flush(CallSite where = CallSite::current());
    void toggle_printer_echo() { writer_.toggle_printer_echo(); }

    // The most bytes of a line written straight; the rest of a longer line
    // goes item by item.
    static constexpr std::ptrdiff_t straight_line_capacity = 126;
    // The room a line written straight needs: its bytes and its line end.
    static constexpr std::size_t line_capacity = straight_line_capacity + 2;

private:
    template <typename Write>
    static void ignoring_failures(Write write) {
        try {
            write();
        } catch (const DeviceFailure&) {
        } catch (const ReaderGone&) {
        }
    }

    // Whether an item of `size` ordinary bytes goes straight into the buffer
    // at `at`: the line is written straight (`end` is how far it may go), and
    // the item fits on what is left of it, so the fit rule would write no
    // line end before it.
    static bool fits_straight(std::size_t size, const char* at, const char* end) {
        return static_cast<std::ptrdiff_t>(size) <= end - at;
    }
    bool goes_straight(std::size_t size) const { return fits_straight(size, at_, straight_end_); }
    // One item as a line of its own calls: the cursor has its place after it.
    template <typename Item>
    [[gnu::always_inline]] void put_one(const Item& item, CallSite where) {
        Line line(*this);
        line.put(item, where);
        line.give_back_place();
    }

    // The general way, beside the straight one above: the line's start when
    // it has no room yet, and every item that cannot go straight.
    [[gnu::noinline]] void put_item_by_item(Text bytes, CallSite where);
    [[gnu::noinline]] void end_line_item_by_item(CallSite where);
    // At a line's start: room for it, or the line goes item by item.
    void begin_line();
    bool straight() const { return straight_end_ != no_line_; }
    // What was written straight is the buffer's, and the room is given up:
    // before anything else reaches the writer.
    void give_up_room();
    // The fit rule, then the item through the byte table.
    void write_item(Text bytes, const CallSite& where);
    // An item that does not fit on what is left of the line starts a new one,
    // unless the line is still empty; the item is then written whole.
    void fit(std::size_t size);

    LineWriter& writer_;
    int width_;
    // How much of a line may go straight: W, at most straight_line_capacity.
    std::ptrdiff_t straight_width_;

    // Within the room the writer gave for whole lines: where the next byte
    // of the line written straight goes, how far the line may go (the line
    // starts straight_width_ before it), and the last place where a line may
    // start. Outside such a line at_ stands one byte past straight_end_, so
    // that no item goes straight, not even an empty one, and the last line
    // start stands before it, so that no line end goes straight either.
    // (at_ and straight_end_, which a Line gives back together, do not stand
    // side by side: the compiler would pair their stores through a vector
    // register, which costs more than it saves.)
    char* at_ = no_line_ + 1;
    char* last_line_start_ = no_line_;
    char* straight_end_ = no_line_;
    // Outside a line written straight: whether the line has begun item by
    // item (false: at a line's start).
    bool item_by_item_ = false;
    char no_line_[4] = {};  // at_ and a line end's two bytes past it
};

}  // namespace vornelix
