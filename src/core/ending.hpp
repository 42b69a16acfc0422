// How a run ends. The engine unwinds every ending to its edge; the process
// edge turns it into the exit status.
#pragma once

namespace vornelix {

enum class EndingReason {
    normal_end,
    run_time_error,
    user_break,
    reader_gone,  // the report's reader left (a closed pipe): nothing more is written
    input_is_output,  // the file read is the one written: refused before its first byte
};

struct Ending {
    EndingReason reason = EndingReason::normal_end;
    int error_number = 0;  // for a run-time error
};

// 0 after the normal end only; n after run-time error n; 130, as a shell
// reports an interrupted command, after a break; 141, as a shell reports a
// tool ended by SIGPIPE, when the reader has gone; 75, the number of "Path/File
// access error", for an input that is the output.
constexpr int exit_status(const Ending& ending) {
    switch (ending.reason) {
    case EndingReason::normal_end:
        return 0;
    case EndingReason::run_time_error:
        return ending.error_number;
    case EndingReason::user_break:
        return 130;
    case EndingReason::input_is_output:
        return 75;
    case EndingReason::reader_gone:
        break;
    }
    return 141;
}

// Thrown by a break, or by a refused input: unwinds the report to the
// engine's edge. The normal end is a return.
struct ProgramEnd {
    EndingReason reason;
};

}  // namespace vornelix
