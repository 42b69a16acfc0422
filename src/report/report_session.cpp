/*
 * Holds the session's work that is rare or may block: opening the input, putting blank lines,
 * acting on key requests, flushing before a wait. A posted request passes from begin_step()
 * through fetch_requests() to act_on_requests(), which throws ProgramEnd to end the run. Once
 * begin_ending() sets ending_, flush_before_wait() flushes quietly.
 */
#include "report/report_session.hpp"

#include "core/ending.hpp"

namespace vornelix {

void ReportSession::open(const FileName& name, const FileOpener& opener, CallSite where) {
    begin_step(where);
    file_ = opener(name, where, keys_);

}

void ReportSession::put_blank_lines(int count, CallSite where) {
    begin_step(where);
    // A count of 0 or less puts no line, yet the step has begun.
    for (int line = 0; line < count; ++line) out_.end_line(where);

}

void ReportSession::flush_before_wait(CallSite where) {
    if (ending_)
        out_.flush_quietly();
    else
        out_.flush(where);
}

void ReportSession::act_on_requests(CallSite where) {
    // Asks again after each toggle or wait, until no action is left.
    for (;;) {
        switch (keys_.next_action()) {
        case KeyAction::none:
            return;
        case KeyAction::toggle_printer_echo:
            out_.toggle_printer_echo();
            break;
        case KeyAction::wait:
            flush_before_wait(where);
            keys_.wait_for_request();
            break;
        case KeyAction::end_run:
            throw ProgramEnd{EndingReason::user_break};
        }
    }
}

void ReportSession::begin_ending(bool by_break) {
    if (by_break && keys_.break_pending()) {
        try {
            act_on_requests(CallSite::current());
        } catch (const ProgramEnd&) {
            // The break itself: the ending it starts is this one.
        }
    }
    ending_ = true;
}

void ReportSession::fetch_requests(CallSite where) {
    if (keys_.requests_waiting()) act_on_requests(where);
}

}  // namespace vornelix
