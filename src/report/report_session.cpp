#include "report/report_session.hpp"

#include "core/ending.hpp"

namespace vornelix {

void ReportSession::open(const FileName& name, const FileOpener& opener, CallSite where) {
    begin_step(where);
    findings_.begin((file_ = opener(name, where, keys_)).regular_file_size());  // -1: not regular
    end_step();
}

void ReportSession::put_blank_lines(int count, CallSite where) {
    begin_step(where);
    for (int line = 0; line < count; ++line) out_.put_line("", where);
    end_step();
}

void ReportSession::before_blocking(CallSite where) {
    if (ending_)
        out_.flush_quietly();
    else
        out_.flush(where);
}

void ReportSession::act_on_requests(const CallSite& where) {
    for (;;) {
        switch (keys_.next_action()) {
        case KeyAction::none:
            return;
        case KeyAction::toggle_printer_echo:
            out_.toggle_printer_echo();
            break;
        case KeyAction::wait:
            before_blocking(where);
            keys_.wait_for_request();
            break;
        case KeyAction::end_run:
            throw ProgramEnd{EndingReason::user_break};
        }
    }
}

LineRun ReportSession::act_within_run(LineRun run, const CallSite& where) {
    out_.end_run(run);
    begin_step(where);
    end_step();
    return out_.begin_run(0, 0);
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

}  // namespace vornelix
