// What the walk and its reporters share while a report runs: the output, the
// input file and the user's key requests. Every read and every put is one of
// the session's operations, and each step of the report begins with a look
// at the requests, so a break lands between two steps and the printer-echo
// key and the pause act there.
#pragma once

#include <cstdint>
#include <functional>

#include "avi/chunk_header.hpp"
#include "core/call_site.hpp"
#include "core/file_fields.hpp"
#include "input/binary_file.hpp"
#include "input/file_name.hpp"
#include "keys/break_watch.hpp"
#include "output/report_output.hpp"

namespace vornelix {

// The chunk a reporter is given, read and placed by the walk.
struct Chunk {
    ChunkHeader header;
    std::int64_t header_offset;  // 0-based: the bytes before the header
    std::int64_t next_position;  // 1-based, as seek_to_position() takes it: the byte after the body
};

// What the walk does after a reporter returns.
enum class WalkNext {
    next_chunk,  // seek to the byte after the body and read the next header there
    read_on,     // read the next header where the reporter left the file (the walk ends
                 // there if the reporter's last read came up short)
    last_chunk,  // seek past the body, then close: nothing after it is reported
};

// Opens the input file; a wait in the open (a long name, a FIFO) ends on a
// break request through the watch it is given.
using FileOpener = std::function<BinaryFile(const FileName&, CallSite, BreakWatch&)>;

class ReportSession {
public:
    ReportSession(ReportOutput& out, BreakWatch& keys) : out_(out), keys_(keys) {}

    // A step of its own each.
    void open(const FileName& name, const FileOpener& opener,
              CallSite where = CallSite::current());
    void read_bytes(void* field, std::size_t n, CallSite where = CallSite::current()) {
        begin_step(where);
        read(field, n, where);
    }
    // The 0-based offset of the next byte to be read: the bytes before it.
    std::int64_t offset(CallSite where = CallSite::current()) {
        begin_step(where);
        return file_.offset(where);
    }
    std::int64_t largest_position() const { return file_.largest_position(); }
    // A stream still at a LONG's reach, which may carry a larger file.
    bool may_reach_past_long() const { return file_.may_reach_past_long(); }
    // Whether the open file is the one `output_fd` writes into: no step of its own.
    bool file_is_output(int output_fd) const { return file_.is_output_file(output_fd); }
    // A test of the last read: no step of its own.
    bool at_end(CallSite where = CallSite::current()) const { return file_.at_end(where); }
    // To the 1-based position p: byte p is the next one read.
    void seek_to_position(std::int64_t p, CallSite where = CallSite::current()) {
        begin_step(where);
        file_.seek_to_position(p, where);
    }
    void close(CallSite where = CallSite::current()) {
        begin_step(where);
        file_.close(where);
    }

    // A line is one step, from its first put to its end, put through the
    // output's line cursor: the first item is put here, which begins the
    // step, and the line it gives takes the rest and the end. Labels keep
    // what was settled about them at compile time; other texts are looked at
    // as they are put.
    using Line = ReportOutput::Line;
    [[gnu::always_inline]] Line put(Label label, CallSite where = CallSite::current()) {
        begin_step(where);
        return first_item(label, where);
    }
    template <ReadText T>
    [[gnu::always_inline]] Line put(const T& text, CallSite where = CallSite::current()) {
        begin_step(where);
        return first_item(text, where);
    }
    [[gnu::always_inline]] Line put(std::int32_t value, CallSite where = CallSite::current()) {
        begin_step(where);
        return first_item(value, where);
    }
    // An empty line is a step of its own.
    [[gnu::always_inline]] void end_line(CallSite where = CallSite::current()) {
        begin_step(where);
        out_.end_line(where);
    }

    // A record's lines one after another, or a run of records', through one
    // Line, which holds the cursor's place from each line's end to the next
    // line's start (ReportOutput::Line). Their steps and reads are the ones
    // below, which give the output the place whenever they may use it. The
    // place goes back when the HeldLines go: at the end of the run, or as an
    // error raised between its lines (a seek before the file, a position past
    // the largest) passes. The watch's requests are looked at through it too:
    // held here, a step's look is one load of the flag. No step of its own.
    class HeldLines {
    public:
        HeldLines(ReportOutput& out, const BreakWatch& watch) : line(out), keys(watch) {}
        HeldLines(const HeldLines&) = delete;
        HeldLines& operator=(const HeldLines&) = delete;
        ~HeldLines() {
            if (line.holding()) line.give_back_place();
        }
        Line line;
        const BreakWatch& keys;
    };
    [[nodiscard]] HeldLines hold_lines() { return HeldLines(out_, keys_); }
    // The read at the start of a field's line: it and the line are one step.
    void read_for_line(HeldLines& held, void* field, std::size_t n,
                       CallSite where = CallSite::current()) {
        held.line.given_back([&] {
            begin_step(where);
            read(field, n, where);
        });
    }
    // The same for a record's first line, reading all n bytes of it, when the
    // input holds them ready: then no read of them can wait or fail, and the
    // step's look at the requests may follow it, as nothing of it shows.
    // False, with nothing read and no step begun, otherwise: the first
    // field's read_for_line() begins it, so that a step looks only once.
    bool read_held_for_line(HeldLines& held, void* record, std::size_t n,
                            CallSite where = CallSite::current()) {
        if (!file_.read_held(record, n)) return false;
        begin_step(held, where);
        return true;
    }
    // The step of a line whose field came with such a record.
    [[gnu::always_inline]] void begin_line(HeldLines& held, CallSite where = CallSite::current()) {
        begin_step(held, where);
    }
    // An empty line in a step of its own.
    [[gnu::always_inline]] void end_line(HeldLines& held, CallSite where = CallSite::current()) {
        begin_step(held, where);
        held.line.end_and_hold(where);
    }
    // A held line's first item, which begins its step.
    [[gnu::always_inline]] Line& put(HeldLines& held, Label label,
                                     CallSite where = CallSite::current()) {
        begin_step(held, where);
        held.line.put(label, where);
        return held.line;
    }
    // The steps above, taken while a Line holds the place.
    std::int64_t offset(HeldLines& held, CallSite where = CallSite::current()) {
        begin_step(held, where);
        return file_.offset(where);
    }
    void read_bytes(HeldLines& held, void* field, std::size_t n,
                    CallSite where = CallSite::current()) {
        begin_step(held, where);
        if (file_.read_held(field, n)) return;
        held.line.given_back([&] { read(field, n, where); });
    }
    void seek_to_position(HeldLines& held, std::int64_t p, CallSite where = CallSite::current()) {
        begin_step(held, where);
        file_.seek_to_position(p, where);
    }
    // Whether a stream at a LONG's reach carries a larger file (a next
    // position passes 2,147,483,647 there): read on to find out, the report
    // so far put out first, since the stream may make the program wait.
    // `body_read`: the chunk's reporter reads its body. No step of its own.
    bool reaches_past_long(HeldLines& held, bool body_read, CallSite where = CallSite::current()) {
        return held.line.given_back([&] {
            flush_before_wait(where);
            return file_.reaches_past_long(body_read, where);
        });
    }

    // Empty lines, `count` of them in one step.
    void put_blank_lines(int count, CallSite where = CallSite::current());

    // Before the program waits (for a device's bytes, in a pause, for the
    // prompt's key) or exits: the report so far reaches its reader. While the
    // report runs, a failure is its run-time error at `where`; once the
    // ending is written, a failure changes nothing.
    void flush_before_wait(CallSite where = CallSite::current());

    // The ending: from here on nothing is a step and flush_before_wait() raises
    // nothing. A break that ended a wait has its pending requests (a printer
    // echo switched before it, the typed keys) acted on first.
    void begin_ending(bool by_break);
    ReportOutput& output() { return out_; }
    void close_quietly() { file_.close_quietly(); }

private:
    // Every step begins here, and nothing needs to mark its end: a line
    // after its field's read goes on in the read's step, and the session's
    // operations are not called within a line.
    void begin_step(CallSite where) {
        // Only the look at the flag stays in the step: the fetch, rare, is
        // out of line, and takes nothing of the step's registers.
        if (keys_.request_posted()) [[unlikely]] fetch_requests(where);
    }
    [[gnu::noinline]] void fetch_requests(CallSite where);
    // A step while a Line holds the place: the output has it while the
    // requests are acted on. Inline, so that the Line stays the function's
    // own, whose place the compiler keeps in registers.
    void begin_step(HeldLines& held, CallSite where) {
        if (held.keys.request_posted()) [[unlikely]]
            held.line.given_back([&] { fetch_requests(where); });
    }
    // A line begun with its first item, through the output's cursor.
    template <typename Item>
    [[gnu::always_inline]] Line first_item(const Item& item, CallSite where) {
        Line line(out_);
        line.put(item, where);
        return line;
    }
    void act_on_requests(CallSite where);
    void read(void* field, std::size_t n, CallSite where) {
        // Bytes held already can neither wait nor fail: nothing to ask first.
        if (file_.read_held(field, n)) return;
        if (file_.read_would_wait(n, where)) flush_before_wait(where);
        file_.read_bytes(field, n, where);
    }

    ReportOutput& out_;
    BreakWatch& keys_;
    BinaryFile file_;
    bool ending_ = false;
};

using HeldLines = ReportSession::HeldLines;

}  // namespace vornelix
