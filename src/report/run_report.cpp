#include "report/run_report.hpp"

#include <new>

#include "runtime/run_time_error.hpp"

namespace vornelix {

namespace {

struct WalkEnd {
    Ending ending;
    FailureLocation location{0, 0};  // of a run-time error
};

WalkEnd walk(ReportSession& session, const FileName& name, const FileOpener& open) {
    try {
        chunk_walk(session, name, open);
    } catch (const ProgramEnd& end) {
        return {{end.reason}};
    } catch (const RunTimeError& failure) {
        return {{EndingReason::run_time_error, failure.number}, failure_location(failure.where)};
    } catch (const std::bad_alloc&) {
        return {{EndingReason::run_time_error, error::out_of_memory}};
    }
}

// What the ending writes, then everything is put out.
void write_ending(ReportOutput& out, const WalkEnd& end) {
    if (end.ending.reason == EndingReason::user_break) {
        // At the start of a line, with no line end before or after it.
        out.write_system("*Break*");
    } else if (end.ending.reason == EndingReason::run_time_error) {
        out.write_system(error_report(end.ending.error_number, end.location));
    }
    out.flush();
}

}  // namespace

Ending run_report(const ReportInput& input, ReportOutput& out, BreakWatch& keys) {
    ReportSession session{out, keys, BinaryFile{}};
    // A read that must wait (a device) first puts out the report so far, and
    // a break ends the wait.
    const FileOpener open = [&input, &out](const FileName& name, CallSite where,
                                           BreakWatch& watch) {
        BinaryFile file = input.open(name, where, watch);
        file.on_wait([&out] { out.flush(); }, &watch);
        return file;
    };
    // The printer-echo key switches this output's echo; a pause first puts
    // the report so far out.
    struct AttachedOutput {
        BreakWatch& keys;
        ~AttachedOutput() { keys.attach_output(nullptr); }
    } attached{keys};
    keys.attach_output(&out);
    WalkEnd end = walk(session, input.name, open);
    try {
        write_ending(out, end);
    } catch (const ProgramEnd&) {
        // A break ended a wait for the reader: from here on the output takes
        // only what it can without waiting.
        end.ending = {EndingReason::user_break};
        write_ending(out, end);
    } catch (const std::bad_alloc&) {
        // No memory for the error report's text: the ending keeps its number.
    }
    // A file still open after an error or a break is closed without a word.
    session.file.close_quietly();
    return end.ending;
}

}  // namespace vornelix
