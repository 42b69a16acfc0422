#include "report/run_report.hpp"

#include <new>

#include "core/run_time_error.hpp"
#include "output/output_failure.hpp"

namespace vornelix {

namespace {

struct StretchEnd {
    Ending ending;
    FailureLocation location{0, 0};  // of a run-time error
};

// Runs one stretch of the report and turns whatever ends it into its ending.
// A stretch that returns is the normal end.
template <typename Stretch>
StretchEnd run_to_ending(Stretch stretch) {
    try {
        stretch();
    } catch (const ProgramEnd& end) {
        return {{end.reason}};
    } catch (const RunTimeError& failure) {
        return {{EndingReason::run_time_error, failure.number}, failure_location(failure.where)};
    } catch (const std::bad_alloc&) {
        return {{EndingReason::run_time_error, error::out_of_memory}};
    } catch (const ReaderGone&) {
        return {{EndingReason::reader_gone}};
    }
    return {};
}

// The ending's own text behind the report, "*Break*" or the error report,
// and everything put out.
void write_ending(ReportSession& session, const StretchEnd& end) {
    ReportOutput& out = session.output();
    if (end.ending.reason == EndingReason::user_break) {
        // At the start of a line, with no line end before or after it.
        out.write_system("*Break*");
    } else if (end.ending.reason == EndingReason::run_time_error) {
        out.write_system(error_report_text(end.ending.error_number, end.location).text());
    }
    session.flush_before_wait();
}

}  // namespace

Ending run_report(const ReportInput& input, ReportSession& session) {
    StretchEnd end = run_to_ending([&] { chunk_walk(session, input.name, input.open, input.output_fd); });
    // The normal end stands only when the closing lines reached the reader
    // whole; a failure here is located at this flush.
    if (end.ending.reason == EndingReason::normal_end)
        end = run_to_ending([&] { session.flush_before_wait(); });
    session.begin_ending(end.ending.reason == EndingReason::user_break);
    try {
        write_ending(session, end);
    } catch (const ProgramEnd&) {
        // A break ended a wait for the reader while the ending was written:
        // the run ends as a break, and the output takes only what it can
        // without waiting.
        end.ending = {EndingReason::user_break};
        session.begin_ending(true);
        write_ending(session, end);
    } catch (const std::bad_alloc&) {
        // No memory for the error report's text: the ending keeps its number.
    }
    // A file still open after an error or a break is closed without a word.
    session.close_quietly();
    return end.ending;
}

}  // namespace vornelix
