// What the walk and its reporters share while a report runs: the output, the
// input file and the user's key requests. Every read and every put is one of
// the session's operations, and each step of the report begins with a look
// at the requests, so a break lands between two steps and the printer-echo
// key and the pause act there.
#pragma once

#include <cstdint>
#include <functional>

#include "core/call_site.hpp"
#include "core/file_fields.hpp"
#include "input/binary_file.hpp"
#include "input/file_name.hpp"
#include "keys/break_watch.hpp"
#include "output/line_run.hpp"
#include "output/report_output.hpp"
#include "report/walk_findings.hpp"

namespace vornelix {

// The first 12 bytes of the file.
struct RiffHeader {
    FourCC signature;  // "RIFF" in a RIFF file
    Long length;       // length of the RIFF body
    FourCC form_type;  // "AVI " in an AVI file
};
static_assert(sizeof(RiffHeader) == 12);

// The 8 bytes before every chunk body.
struct ChunkHeader {
    FourCC id;
    Long length;  // of the body, signed
};
static_assert(sizeof(ChunkHeader) == 8);

// The chunk a reporter is given, read and placed by the walk.
struct Chunk {
    ChunkHeader header;
    std::int64_t header_offset;  // 0-based: position() before the header
    std::int64_t next_position;  // 1-based, as seek takes it: the byte after the body
};

// What the walk does after a reporter returns.
enum class WalkNext {
    next_chunk,  // seek to the byte after the body and read the next header there
    read_on,     // read the next header where the reporter left the file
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
        end_step();
    }
    // The read at the start of a field's line: it and the line are one step.
    void read_for_line(void* field, std::size_t n, CallSite where = CallSite::current()) {
        begin_step(where);
        read(field, n, where);
    }
    // The same for a record's first line, reading all n bytes of it, when the
    // input holds them ready: then no read of them can wait or fail. False,
    // with nothing read, otherwise; the step is begun either way.
    bool read_held_for_line(void* record, std::size_t n, CallSite where = CallSite::current()) {
        begin_step(where);
        return file_.read_held(record, n);
    }
    // The step of a line whose field came with such a record.
    void begin_line(CallSite where = CallSite::current()) { begin_step(where); }
    // The 0-based offset of the next byte to be read.
    std::int64_t position(CallSite where = CallSite::current()) {
        begin_step(where);
        end_step();
        return file_.position(where);
    }
    std::int64_t largest_position() const { return file_.largest_position(); }
    // A test of the last read: no step of its own.
    bool at_end(CallSite where = CallSite::current()) const { return file_.at_end(where); }
    // To the 1-based position p.
    void seek(std::int64_t p, CallSite where = CallSite::current()) {
        begin_step(where);
        file_.seek(p, where);
        end_step();
    }
    void close(CallSite where = CallSite::current()) {
        begin_step(where);
        file_.close(where);
        end_step();
    }

    // A line is one step, from its first put to its end. Labels keep what was
    // settled about them at compile time; other texts are looked at as written.
    void put_text(Label label, CallSite where = CallSite::current()) {
        begin_step(where);
        out_.put_text(label, where);
    }
    template <ReadText T>
    void put_text(const T& text, CallSite where = CallSite::current()) {
        begin_step(where);
        out_.put_text(text, where);
    }
    void put_line(Label label, CallSite where = CallSite::current()) {
        begin_step(where);
        out_.put_line(label, where);
        end_step();
    }
    template <ReadText T>
    void put_line(const T& text, CallSite where = CallSite::current()) {
        begin_step(where);
        out_.put_line(text, where);
        end_step();
    }
    // A field's line: its label and its number, each failing at its own site.
    void put_labelled_number(Label label, std::int32_t value, CallSite label_where,
                             CallSite value_where) {
        begin_step(label_where);
        out_.put_labelled_number(label, value, label_where, value_where);
        end_step();
    }
    // A line of several items, one step begun at the first item's site.
    template <typename First, typename... Rest>
    void put_line_of(const First& first, const Rest&... rest) {
        begin_step(first.where);
        out_.put_line_of(first, rest...);
        end_step();
    }
    void put_long(std::int32_t value, LineEnd ending = LineEnd::keep_open,
                  CallSite where = CallSite::current()) {
        begin_step(where);
        out_.put_long(value, ending, where);
        if (ending == LineEnd::end_line) end_step();
    }
    // Steps taken in place, lines and reads alike (frames, index entries): a
    // run opened at a step's start, with room for at least `size` bytes of
    // lines none wider than `widest`; none where the usual steps are needed.
    // Each step of it begins with run_step(), and ends at a line's end.
    LineRun begin_steps_in_place(std::size_t size, std::size_t widest) {
        return at_step_start_ ? out_.begin_run(size, widest) : LineRun();
    }
    // The look at the requests that begins a step taken in place. When one
    // waits, the run's lines so far are taken, the requests are acted on as
    // at any step, and the run goes on where the buffer then ends, with no
    // less room: a pause has drained the buffer, anything else left it as it was.
    // The run goes by value, so that its place stays in a register.
    [[nodiscard]] LineRun run_step(LineRun run, const CallSite& where) {
        if (keys_.request_posted()) [[unlikely]] return act_within_run(run, where);
        return run;
    }
    // The next n bytes when they are held ready: a look that reads nothing.
    const unsigned char* held_ahead(std::size_t n) const { return file_.held_ahead(n); }
    // The input's steps within a run, each after its run_step(): the caller
    // has made sure that none of them can wait or fail.
    std::int64_t position_in_run(const CallSite& where) const { return file_.position(where); }
    void read_ahead_in_run(std::size_t n) { file_.read_ahead_bytes(n); }
    void seek_in_run(std::int64_t p, const CallSite& where) { file_.seek(p, where); }
    // The run's bytes taken; the next step begins the usual way.
    void end_steps_in_place(const LineRun& run) { out_.end_run(run); }

    // Empty lines, `count` of them in one step.
    void put_blank_lines(int count, CallSite where = CallSite::current());

    // Before the program waits (for a device's bytes, in a pause, for the
    // prompt's key) or exits: the report so far reaches its reader. While the
    // report runs, a failure is its run-time error at `where`; once the
    // ending is written, a failure changes nothing.
    void before_blocking(CallSite where = CallSite::current());

    // The ending: from here on nothing is a step and before_blocking() raises
    // nothing. A break that ended a wait has its pending requests (a printer
    // echo switched before it, the typed keys) acted on first.
    void begin_ending(bool by_break);
    ReportOutput& output() { return out_; }
    void close_quietly() { file_.close_quietly(); }
    // What the walk saw of the file's end, for the process to tell.
    WalkFindings& findings() { return findings_; }
    const WalkFindings& findings() const { return findings_; }

private:
    void begin_step(const CallSite& where) {
        if (at_step_start_ && keys_.requests_waiting()) act_on_requests(where);
        at_step_start_ = false;
    }
    void end_step() { at_step_start_ = true; }
    void act_on_requests(const CallSite& where);
    LineRun act_within_run(LineRun run, const CallSite& where);
    void read(void* field, std::size_t n, const CallSite& where) {
        if (file_.read_would_wait(n, where)) before_blocking(where);
        file_.read_bytes(field, n, where);
    }

    ReportOutput& out_;
    BreakWatch& keys_;
    BinaryFile file_;
    WalkFindings findings_;
    bool at_step_start_ = true;
    bool ending_ = false;
};

}  // namespace vornelix
