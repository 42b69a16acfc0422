// The built program as a process, started the one way every suite starts it:
// its arguments and working directory, where each standard stream comes from
// or goes to, a pseudo-terminal, a shell script that sets up the rest, the
// resource limits it starts under, signals sent to it on a schedule, and a
// time bound after which it is killed.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <termios.h>
#include <thread>
#include <vector>

#include "run_result.hpp"
#include "temp_dir.hpp"

namespace harness {

// What one standard stream of the program is.
struct Stream {
    enum class Kind {
        usual,        // the terminal when there is one; else input /dev/null, output captured
        dev_null,
        file,         // the named file (an output file is created or emptied)
        descriptor,   // a descriptor of the test's, duplicated
        pipe,         // a pipe whose other end the test holds
        gone_reader,  // output only: a pipe whose reader has already gone
        closed,       // no descriptor at all
        terminal,     // the pseudo-terminal
    };
    Kind kind = Kind::usual;
    std::string path;          // file
    int fd = -1;               // descriptor
    bool non_blocking = false;  // pipe: the program's end is non-blocking

    static Stream dev_null() { return {Kind::dev_null}; }
    static Stream file(std::string path) { return {Kind::file, std::move(path)}; }
    static Stream descriptor(int fd) { return {Kind::descriptor, {}, fd}; }
    static Stream pipe(bool non_blocking = false) { return {Kind::pipe, {}, -1, non_blocking}; }
    static Stream gone_reader() { return {Kind::gone_reader}; }
    static Stream closed() { return {Kind::closed}; }
    static Stream terminal() { return {Kind::terminal}; }
};

// How the program stands to the terminal's jobs, as a shell runs it.
enum class Job {
    none,        // the session's only process group, as a login shell's command
    // A process group of its own that is not the terminal's foreground, as
    // `program &`; a stop ends the run with status 200 (it is then killed).
    background,
    // A process group of its own in the foreground, as a shell with job
    // control runs `program`: a stop (Ctrl+Z) gives the terminal back to the
    // shell's process until signal(SIGUSR1), which is `fg`; signal(SIGUSR2)
    // is `bg`, with a later SIGUSR1 as `fg`.
    foreground,
};

// A pseudo-terminal, the program's controlling terminal unless told otherwise.
struct Terminal {
    unsigned short columns = 80, rows = 24;
    Job job = Job::none;
    // The terminal stays on the standard streams but is no longer the
    // controlling one, as for a command run by `su -c`.
    bool not_controlling = false;
    // Its IUTF8 flag, as terminal emulators set it; false: a terminal in an
    // 8-bit mode.
    bool utf8 = true;
};

struct Limit {
    int resource;  // RLIMIT_*
    rlim_t value;  // both the soft and the hard limit
};

// A run that writes without end stops before it fills the disk, and a crash
// leaves no core file behind.
inline const std::vector<Limit> usual_limits = {{RLIMIT_FSIZE, 256u << 20}, {RLIMIT_CORE, 0}};

struct TimedSignal {
    int number;
    std::chrono::milliseconds after;  // from the start
};

struct ProgramOptions {
    std::vector<std::string> args;
    std::string cwd;  // empty: the test's own
    Stream input, output, error;
    std::optional<Terminal> terminal;
    // Run by sh -c with the arguments as "$1"... and $V the program, which it
    // execs as its last step (so that a signal reaches the program itself);
    // what it leaves in the background ends with the run. Empty: the program.
    std::string script;
    // "NAME=value" entries added to the environment the program (or the
    // script) starts with.
    std::vector<std::string> environment;
    std::vector<Limit> limits = usual_limits;
    // COLUMNS in the program's environment; none: unset, whatever the test's
    // own environment holds, so that no report depends on the test's shell.
    std::optional<std::string> columns;
    bool as_ordinary_user = false;  // as root, the program runs as the user nobody
    // Without a terminal: a process group of its own in the test's session
    // instead of a session of its own. The group is then not orphaned, so a
    // stop signal really stops the program.
    bool stoppable = false;
    std::vector<TimedSignal> signals;  // in the order of their times
    // Killed when it has not ended by then, whatever the test is doing.
    std::chrono::milliseconds time_bound = std::chrono::seconds(60);
};

struct ProgramResult : RunResult {
    bool ended = true;          // false: killed at the time bound
    std::string start_failure;  // the step that failed before the program ran; empty: it ran
    // From the first scheduled signal to the end; none when it ended before it.
    std::optional<std::chrono::milliseconds> ended_after_signal;
};

// One run of the built program. Without a terminal it sees no controlling
// terminal anywhere; no descriptor of the test's but those given reaches it,
// and neither does the test's signal mask or its signal dispositions. The
// constructor returns once the program runs (or its start has failed).
class Program {
public:
    explicit Program(const ProgramOptions& options);
    ~Program();  // kills the program if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // The process started (in a job, the shell's process that stands for it).
    pid_t pid() const { return child_; }
    // The terminal's master side, -1 without a terminal.
    int terminal() const { return master_; }
    // The terminal's settings before the program started.
    const termios& terminal_before() const { return before_; }
    // The test's ends of Stream::pipe(): the read end of standard output,
    // the write end of standard input (-1 when not a pipe).
    int output_pipe() const { return output_pipe_; }
    int input_pipe() const { return input_pipe_; }
    void close_output_pipe();
    void close_input_pipe();

    // Sends a signal to the process started (in a job, the shell's process
    // that stands for the job).
    void signal(int number) const;
    // Waits until the process started has its own handler of the signal
    // (the program runs and has set it up), or the time is up; true when it has.
    bool wait_until_catching(int number, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until no signal `number` waits for the process any more (it has
    // read or taken the one sent), or the time is up; true when none waits.
    bool wait_signal_taken(int number, std::chrono::milliseconds limit = std::chrono::seconds(20));
    // The exit status (128 + signal) once the program has ended; nullopt while it runs.
    std::optional<int> exit_status_now();
    // Waits for the end, then what it wrote where that was captured.
    ProgramResult wait();

private:
    void watch(std::chrono::milliseconds bound, std::vector<TimedSignal> signals);
    void reap();

    TempDir scratch_;  // captured output and error
    pid_t child_ = -1;
    int master_ = -1;
    termios before_{};
    int output_pipe_ = -1, input_pipe_ = -1;
    std::string start_failure_;
    std::optional<int> status_;
    bool timed_out_ = false;
    std::chrono::steady_clock::time_point started_, first_signal_sent_, ended_at_;
    bool signal_sent_ = false;

    std::mutex mutex_;
    std::condition_variable ending_;
    bool ended_ = false;
    std::thread watchdog_;
};

// Whether signal `number` is in the set `field` ("SigCgt", "SigBlk",
// "ShdPnd", "SigPnd") of process `pid`, as /proc tells; false when the
// process is gone.
bool process_signal_set_has(pid_t pid, const char* field, int number);
// Waits until `pid` has the signal in the set (or, with `present` false, no
// longer has it), or the time is up; true when it came to be.
bool wait_signal_set(pid_t pid, const char* field, int number, bool present,
                     std::chrono::milliseconds limit = std::chrono::seconds(20));

// The program with these arguments run to its end in `cwd`, standard input
// from /dev/null, standard output and error captured.
ProgramResult run_program(const std::vector<std::string>& args, const std::string& cwd = "");

}  // namespace harness
