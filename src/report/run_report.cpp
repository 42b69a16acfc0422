#include "report/run_report.hpp"

#include <new>

#include "runtime/run_time_error.hpp"

namespace vornelix {

Ending run_report(const ReportInput& input, ReportOutput& out, BreakWatch& keys) {
    ReportSession session{out, keys, BinaryFile{}};
    // A read that may wait (a device) first puts out the report so far.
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
    Ending ending;
    try {
        chunk_walk(session, input.name, open);
    } catch (const ProgramEnd& end) {
        ending.reason = end.reason;
        // At the start of a line, with no line end before or after it.
        if (end.reason == EndingReason::user_break) out.write_system("*Break*");
    } catch (const RunTimeError& failure) {
        ending = {EndingReason::run_time_error, failure.number};
        out.write_system(error_report(failure.number, failure_location(failure.where)));
    } catch (const std::bad_alloc&) {
        ending = {EndingReason::run_time_error, error::out_of_memory};
        out.write_system(error_report(error::out_of_memory, {0, 0}));
    }
    // A file still open after an error or a break is closed without a word.
    session.file.close_quietly();
    out.flush();
    return ending;
}

}  // namespace vornelix
