#include "report/run_report.hpp"

#include <new>

#include "runtime/run_time_error.hpp"

namespace vornelix {

namespace {

// Runs one stretch of the report and turns whatever ends it into the Ending,
// with the ending's own text written behind the report: "*Break*" or the
// error report. A stretch that returns is the normal end.
template <typename Stretch>
Ending run_to_ending(ReportOutput& out, Stretch stretch) {
    try {
        stretch();
    } catch (const ProgramEnd& end) {
        // At the start of a line, with no line end before or after it.
        if (end.reason == EndingReason::user_break) out.write_system("*Break*");
        return {end.reason};
    } catch (const RunTimeError& failure) {
        out.write_system(error_report(failure.number, failure_location(failure.where)));
        return {EndingReason::run_time_error, failure.number};
    } catch (const std::bad_alloc&) {
        out.write_system(error_report(error::out_of_memory, {0, 0}));
        return {EndingReason::run_time_error, error::out_of_memory};
    } catch (const ReaderGone&) {
        return {EndingReason::reader_gone};
    }
    return {};
}

}  // namespace

Ending run_report(const ReportInput& input, ReportOutput& out, BreakWatch& keys) {
    ReportSession session{out, keys, BinaryFile{}};
    // A read that may wait (a device) first puts out the report so far; a
    // failure to put it out is located at this flush.
    const FileOpener open = [&input, &out](const FileName& name, CallSite where) {
        BinaryFile file = input.open(name, where);
        file.on_wait([&out] { out.flush(); });
        return file;
    };
    // The printer-echo key switches this output's echo; a pause first puts
    // the report so far out.
    struct AttachedOutput {
        BreakWatch& keys;
        ~AttachedOutput() { keys.attach_output(nullptr); }
    } attached{keys};
    keys.attach_output(&out);
    Ending ending = run_to_ending(out, [&] { chunk_walk(session, input.name, open); });
    // The normal end stands only when the closing lines reached the reader
    // whole; a failure here is located at this flush.
    if (ending.reason == EndingReason::normal_end)
        ending = run_to_ending(out, [&] { out.flush(); });
    // A file still open after an error or a break is closed without a word.
    session.file.close_quietly();
    out.flush_quietly();
    return ending;
}

}  // namespace vornelix
