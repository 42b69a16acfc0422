// Every system call may fail: each run below is made again and again with one
// call of one function failing (its Nth call, with one of the errors it may
// really give), and every such run must still end as the program ends:
// - by itself, within a bound, and never by a crash signal;
// - with status 0 only when standard output holds the whole report and
//   standard error nothing but warning lines;
// - with any other status only in its own form: a run-time error's report
//   (and on a redirected report its one line on standard error), or the
//   start-up form, `*Break*` with 130, or 141 with a part of the report;
// - on a pseudo-terminal, with the terminal's settings as before;
// - with the input file unchanged and nothing created beside it.
// An interrupted call (EINTR) is tried again, never reported: with it the run
// gives exactly what it gives without it.
//
// The default run takes a sample of the call indices and errors; with
// VORNELIX_FAULTS=all (tools/faults) every index of a short run, and the
// start-up, the ending and a spread over the middle of a long one, each with
// every error of its function.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/host_errors.hpp"
#include "core/locale_charset.hpp"
#include "core/quoted_name.hpp"
#include "core/run_time_error.hpp"
#include "fault_environment.hpp"
#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

enum class RunKind {
    sample_to_file,  // the sample, named in lower case, to a file
    long_to_file,    // a report of megabytes to a file, written behind the report
    hostile_file,    // a damaged file, the report down a socket
    fifo_input,      // the sample through a FIFO, the report down a pipe
    console,         // on a pseudo-terminal: a pause, a key, a break, the prompt's key
    help,            // --help
    json,            // --json of the sample and the damaged file, to a file
};

struct FaultRun {
    const char* name;
    RunKind kind;
    bool long_run;  // too many calls for every index: the start, the end and a spread
};

// The runs made under faults.
const FaultRun fault_runs[] = {
    {"sample_to_a_file", RunKind::sample_to_file, false},
    {"long_report_to_a_file", RunKind::long_to_file, true},
    {"hostile_file_to_a_socket", RunKind::hostile_file, false},
    {"fifo_input_to_a_pipe", RunKind::fifo_input, false},
    {"console_pause_and_break", RunKind::console, true},
    {"help", RunKind::help, false},
    {"json_documents_to_a_file", RunKind::json, false},
};

struct FaultyCall {
    const char* name;
    std::vector<int> errors;  // the first is the default run's; EINTR, when listed, too
};

// Each function the program calls, with the errors it may give. EINTR only
// where the call may wait: fcntl (but for locks), ioctl and tcgetattr never do.
const FaultyCall faulty_calls[] = {
    {"open", {EMFILE, EINTR, ENFILE, ENOMEM, EACCES, EIO}},
    {"openat", {EMFILE, EINTR, ENFILE, ENOMEM, EACCES, EIO}},
    {"read", {EIO, EINTR, EAGAIN, ENOMEM}},
    {"pread", {EIO, EINTR, ENOMEM}},
    {"write", {EIO, EINTR, ENOSPC, EAGAIN, EPIPE}},
    {"send", {EIO, EINTR, EAGAIN, EPIPE, ENOBUFS}},
    {"poll", {ENOMEM, EINTR}},
    {"fstat", {EIO, ENOMEM, EOVERFLOW}},
    {"fstatat", {EIO, ENOMEM, EACCES}},
    {"stat", {EIO, ENOMEM, EACCES}},
    {"fcntl", {EINVAL, EBADF}},
    {"ioctl", {EIO, ENOTTY}},
    {"tcgetattr", {EIO, ENOTTY}},
    {"tcsetattr", {EIO, EINTR, EPERM}},
    {"signalfd", {EMFILE, ENFILE, ENOMEM}},
    {"eventfd", {EMFILE, ENFILE, ENOMEM}},
    {"pthread_create", {EAGAIN, EPERM}},
    {"sigprocmask", {EINVAL}},
    {"pthread_sigmask", {EINVAL}},
    {"close", {EIO, EINTR}},
    {"fdopendir", {ENOMEM, EMFILE}},
    {"readdir", {EIO}},
    {"malloc", {ENOMEM}},
    {"new", {ENOMEM}},
};

bool every_case() {
    const char* all = std::getenv("VORNELIX_FAULTS");
    return all && std::string(all) == "all";
}

// Which calls fail: the default run's few, or all of a short run and the
// edges and a spread of a long one.
std::vector<unsigned long> call_indices(unsigned long n, bool long_run) {
    std::vector<unsigned long> at;
    if (n == 0) return at;
    if (!every_case()) {
        at = long_run ? std::vector<unsigned long>{1, n} : std::vector<unsigned long>{1, 2, (n + 1) / 2, n};
    } else {
        const unsigned long edge = long_run ? 12 : 150, spread = long_run ? 8 : 40;
        for (unsigned long i = 1; i <= n; ++i)
            if (i <= edge || i + edge > n) at.push_back(i);
        if (n > 2 * edge)
            for (unsigned long k = 1; k <= spread; ++k) at.push_back(edge + k * (n - 2 * edge) / (spread + 1));
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    at.erase(std::remove_if(at.begin(), at.end(), [n](unsigned long i) { return i < 1 || i > n; }),
             at.end());
    return at;
}

std::vector<int> errors_to_try(const FaultyCall& call, bool long_run) {
    if (every_case()) return long_run ? std::vector<int>(call.errors.begin(),
                                                         call.errors.begin() + std::min<std::size_t>(call.errors.size(), 3))
                                      : call.errors;
    std::vector<int> errors{call.errors.front()};
    if (std::find(call.errors.begin(), call.errors.end(), EINTR) != call.errors.end() &&
        errors.front() != EINTR)
        errors.push_back(EINTR);
    return errors;
}

// What one run gave.
struct Outcome {
    bool ended = false;
    int status = -1;
    std::string output;        // standard output, or the screen on the console
    std::string error_output;  // empty on the console (standard error is the screen)
    bool settings_kept = true;  // the terminal's, on the console
};

// A damaged fuller file: its filler claims to run far past the end.
std::string damaged_file() {
    std::string file = riff::two_streams_sample();
    const std::size_t junk = file.find("JUNK");
    file.replace(junk + 4, 4, riff::le32(0x7FFFFF00));
    return file;
}

// Reads `fd` until its writer has gone or the time is up.
std::string read_until_closed(int fd, std::chrono::steady_clock::time_point deadline) {
    std::string got;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return got;
        pollfd readable{fd, POLLIN, 0};
        if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) continue;
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0) return got;
        got.append(buffer, static_cast<std::size_t>(n));
    }
}

constexpr auto run_bound = 20s;

class FaultRunner {
public:
    explicit FaultRunner(RunKind kind) : kind_(kind) {
        dir_.write("2-Frames.AVI", riff::two_frames_sample());
        dir_.write("DAMAGED.AVI", damaged_file());
        dir_.write("LONG.AVI", riff::large_index_file(50000));
        ::mkfifo((dir_.path() + "/FIFO.AVI").c_str(), 0600);
        before_ = snapshot();
    }

    const std::string& scratch() const { return scratch_.path(); }

    // The name the report shows on standard error after an error.
    std::string typed_name() const {
        switch (kind_) {
        case RunKind::sample_to_file: return "2-frames.avi";
        case RunKind::long_to_file: return "LONG.AVI";
        case RunKind::hostile_file: return "DAMAGED.AVI";
        case RunKind::fifo_input: return "FIFO.AVI";
        case RunKind::console: return "LONG.AVI";
        case RunKind::help: return "--help";
        case RunKind::json: return "2-Frames.AVI";
        }
        return {};
    }

    Outcome run(const std::vector<std::string>& environment) {
        harness::ProgramOptions options{.args = {typed_name()}, .cwd = dir_.path()};
        if (kind_ == RunKind::json) options.args = {"--json", "2-Frames.AVI", "DAMAGED.AVI"};
        options.environment = environment;
        options.time_bound = run_bound;
        switch (kind_) {
        case RunKind::console: return on_console(std::move(options));
        case RunKind::hostile_file: return to_socket(std::move(options));
        case RunKind::fifo_input:
            // The FIFO's writer: the sample, a moment after the start, so
            // that the report waits for it. It holds no copy of the
            // report's pipe, whose end is the run's end.
            options.script =
                "(sleep 0.1; exec cat 2-Frames.AVI > FIFO.AVI) >/dev/null & exec \"$V\" \"$@\"";
            options.output = harness::Stream::pipe();
            return to_pipe(std::move(options));
        case RunKind::sample_to_file:
        case RunKind::long_to_file:
        case RunKind::help:
        case RunKind::json:
            break;
        }
        harness::Program program(options);
        const harness::ProgramResult result = program.wait();
        return {result.ended, result.exit_status, result.output, result.error_output};
    }

    // Empty when the input and its directory are as before the runs.
    std::string directory_fault() const {
        const std::string now = snapshot();
        return now == before_ ? std::string() : "the directory changed: " + now;
    }

private:
    Outcome to_pipe(harness::ProgramOptions options) {
        harness::Program program(options);
        const auto deadline = std::chrono::steady_clock::now() + run_bound;
        std::string output = read_until_closed(program.output_pipe(), deadline);
        program.close_output_pipe();
        const harness::ProgramResult result = program.wait();
        return {result.ended, result.exit_status, output, result.error_output};
    }

    Outcome to_socket(harness::ProgramOptions options) {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return {};
        options.output = harness::Stream::descriptor(ends[1]);
        harness::Program program(options);
        ::close(ends[1]);
        const auto deadline = std::chrono::steady_clock::now() + run_bound;
        std::string output = read_until_closed(ends[0], deadline);
        ::close(ends[0]);
        const harness::ProgramResult result = program.wait();
        return {result.ended, result.exit_status, output, result.error_output};
    }

    // A user at the terminal: waits for the index, pauses with Ctrl+S,
    // resumes with a key, breaks with Ctrl+C and answers the prompt when it
    // comes. A run that has ended is not waited on.
    Outcome on_console(harness::ProgramOptions options) {
        harness::PtySession session(std::move(options));
        const auto shows = [&session](std::string_view text) {
            for (auto waited = 0ms; waited < 3s; waited += 100ms) {
                if (session.wait_for(text, 100ms)) return true;
                if (!session.still_running(0ms)) return false;
            }
            return false;
        };
        // A key is typed only while the run has not reached its prompt: a
        // key that answers the prompt ends the program, and a pseudo-terminal
        // whose controlling process ends drops what it has not yet been read
        // of, the error report among it.
        const auto at_prompt = [&session] {
            session.wait_quiet(20ms, 60ms);
            return session.screen().find("Hit any key") != std::string::npos;
        };
        if (shows("Stream ID")) {
            session.type("\x13");
            session.wait_quiet(150ms, 2s);
            if (!at_prompt()) session.type("x");
            session.wait_for_more(session.screen().size(), 1s);
            if (!at_prompt()) session.type("\x03");
            // A key that came before the pause was acted on leaves the
            // report paused, and Ctrl+C in a pause only resumes: SIGTERM
            // ends it even from a pause.
            if (!shows("Hit any key") && session.still_running(0ms)) session.signal(SIGTERM);
        }
        // The prompt, whenever it comes, gets a key; again and again, as a
        // key typed in the prompt's first moment does not count.
        int status = -1;
        for (auto waited = 0ms; status < 0 && waited < run_bound; waited += 300ms) {
            if (session.screen().find("Hit any key") != std::string::npos) session.type("y");
            status = session.wait_exit(300ms);
        }
        return {status >= 0, status, session.screen(), "",
                harness::same_settings(session.settings(), session.settings_before())};
    }

    std::string snapshot() const {
        std::string all;
        for (const std::string& name : dir_.names()) {
            all += name + ";";
            struct stat info {};
            ::lstat((dir_.path() + "/" + name).c_str(), &info);
            if (S_ISREG(info.st_mode)) all += harness::read_file(dir_.path() + "/" + name);
        }
        return all;
    }

    RunKind kind_;
    harness::TempDir dir_, scratch_;
    std::string before_;
};

bool is_warning_line(std::string_view line) {
    return line.starts_with("vornelix: ") && line.find(": warning: ") != std::string_view::npos;
}

// Empty when standard error holds nothing but warning lines.
std::string warnings_only(const std::string& error_output) {
    std::istringstream lines(error_output);
    std::string line;
    while (std::getline(lines, line))
        if (!is_warning_line(line)) return "standard error holds \"" + line + "\"";
    if (!error_output.empty() && !error_output.ends_with('\n')) return "standard error ends inside a line";
    return {};
}

// Standard error without its warning lines: what else it holds.
std::string without_warnings(const std::string& error_output) {
    std::string rest;
    std::istringstream lines(error_output);
    std::string line;
    while (std::getline(lines, line))
        if (!is_warning_line(line)) rest += line + (lines.eof() ? "" : "\n");
    return rest;
}

bool ends_with_error_report(const std::string& output, int number) {
    // The report with its location masked: "XXXX:XXXX" then CR LF.
    const std::string report = vornelix::error_report(number, {0, 0});
    const std::size_t location = report.size() - 11;
    if (output.size() < report.size()) return false;
    const std::string_view tail = std::string_view(output).substr(output.size() - report.size());
    return tail.substr(0, location) == std::string_view(report).substr(0, location) &&
           tail.ends_with("\r\n");
}

// Empty when the run ended by the rules above; otherwise what is wrong.
// A failed write of the report's output or of standard error changes
// nothing of how the run ends: what it was to carry is lost, and the status
// says why. Without memory, or with a standard error that cannot be waited
// on, the line on standard error is passed over.
// The JSON documents: whole, or a file's document with its error member and
// its line on standard error (status 1), or an output lost (61, 57 with its
// line, 141) or no memory (7) after a part of the documents; nothing else.
std::string judge_json(const Outcome& got, const Outcome& reference, bool interrupted,
                       bool line_may_be_lost) {
    if (interrupted && (got.status != reference.status || got.output != reference.output))
        return "an interrupted call changed the documents";
    // Before the command line is read: the program's start-up form.
    const std::string start_up = "\r\n" + std::string(vornelix::error_text(got.status)) + "\r\n";
    if (got.status > 0 && got.status < 128 && got.output == start_up)
        return got.error_output.empty() ? std::string() : "a start-up failure with standard error";
    switch (got.status) {
    case 0:
        if (got.output != reference.output) return "status 0 without the whole documents";
        return got.error_output.empty() ? std::string() : "status 0 with standard error";
    case 1: {
        if (got.output.find("\"error\":{\"number\":") == std::string::npos)
            return "status 1 without an error member";
        if (std::count(got.output.begin(), got.output.end(), '\n') != 2 || !got.output.ends_with('\n'))
            return "status 1 without a whole document a file";
        std::istringstream lines(got.error_output);
        std::string line;
        while (std::getline(lines, line))
            if (!line.starts_with("vornelix: ") || !line.ends_with(")")) return "standard error holds \"" + line + "\"";
        return got.error_output.empty() && !line_may_be_lost ? "status 1 without its line" : std::string();
    }
    case 57:
    case 61: {
        // A failed write is told as the report tells it.
        if (!reference.output.starts_with(got.output)) return "a lost output after bytes not of the documents";
        const std::string told = " (error " + std::to_string(got.status) + ")\n";
        if (got.error_output.empty()) return line_may_be_lost ? std::string() : "a failed write not told";
        const std::size_t lines = std::count(got.error_output.begin(), got.error_output.end(), '\n');
        return got.error_output.starts_with("vornelix: ") && got.error_output.ends_with(told) && lines == 1
                   ? std::string()
                   : "a failed write told as \"" + got.error_output + "\"";
    }
    case 7:
    case 141:
        if (!reference.output.starts_with(got.output)) return "a lost output after bytes not of the documents";
        return got.error_output.empty() ? std::string() : "a lost output with standard error";
    default:
        return "status " + std::to_string(got.status) + " is no ending of --json";
    }
}

std::string judge(const Outcome& got, const Outcome& reference, RunKind kind,
                  const std::string& typed_name, const std::string& call, int injected_error) {
    const bool interrupted = injected_error == EINTR;
    const bool write_failed = !interrupted && (call == "write" || call == "send");
    // An output that cannot be waited on passes over the ending's bytes.
    const bool ending_may_be_lost = write_failed || (!interrupted && call == "poll");
    const bool line_may_be_lost =
        !interrupted && (call == "write" || call == "poll" || call == "malloc" || call == "new");
    const bool console = kind == RunKind::console;
    if (!got.ended) return "did not end by itself";
    if (got.status > 128 && got.status != 130 && got.status != 141)
        return "died by signal " + std::to_string(got.status - 128);
    // A terminal that refuses its settings back (hung up) cannot be given them.
    if (!got.settings_kept && !(call == "tcsetattr" && !interrupted))
        return "the terminal's settings changed";
    if (kind == RunKind::json) return judge_json(got, reference, interrupted, line_may_be_lost);
    if (interrupted && got.status != reference.status)
        return "an interrupted call changed the status to " + std::to_string(got.status);
    if (interrupted && !console && got.output != reference.output)
        return "an interrupted call changed the report";
    if (got.status == 0) {
        if (console) {
            return got.output.find("Task complete.") != std::string::npos
                       ? std::string()
                       : "status 0 without the closing lines on the screen";
        }
        if (reference.status != 0) return "status 0 where the run ends otherwise";
        if (got.output != reference.output) return "status 0 without the whole report";
        return warnings_only(got.error_output);
    }
    if (got.status == 130) {
        if (!got.error_output.empty()) return "a break with standard error \"" + got.error_output + "\"";
        return got.output.find("*Break*") != std::string::npos || ending_may_be_lost
                   ? std::string()
                   : "status 130 without *Break*";
    }
    if (got.status == 141) {
        if (!got.error_output.empty()) return "a reader gone with standard error";
        if (!reference.output.starts_with(got.output)) return "status 141 after output not of the report";
        return {};
    }
    const int number = got.status;
    const std::string text(vornelix::error_text(number));
    if (number == 0 || number > 255 || text == vornelix::error_text(vornelix::error::unprintable))
        return "status " + std::to_string(number) + " is no run-time error";
    // Nothing of the report could start: the start-up form.
    if (got.output == "\r\n" + text + "\r\n" || (console && got.output.ends_with("\r\n" + text + "\r\n")))
        return got.error_output.empty() ? std::string() : "a start-up failure with standard error";
    if (!console && !write_failed && !ends_with_error_report(got.output, number))
        return "status " + std::to_string(number) + " without its error report at the end";
    if (console) {
        return got.output.find(text) != std::string::npos
                   ? std::string()
                   : "status " + std::to_string(number) + " without its report on the screen";
    }
    const std::string line = "vornelix: " + vornelix::quoted_name(typed_name, vornelix::locale_is_utf8()) + ": " + text +
                             " (error " + std::to_string(number) + ")\n";
    // Warning lines about a damaged file may stand before it.
    const std::string told = without_warnings(got.error_output);
    if (told != line && !(line_may_be_lost && told.empty()))
        return "standard error holds \"" + got.error_output + "\", not its line";
    return {};
}

// A wait whose poll fails every time cannot end by the descriptor: it ends
// the read or the write it waited for as a run-time error, and the run ends
// by itself with that error's report.
TEST(PollThatAlwaysFails, EndsTheReadItWaitedForWithTheReadsError) {
    FaultRunner runner(RunKind::fifo_input);
    const Outcome reference = runner.run(harness::fault_environment(nullptr));
    const harness::Fault fault{.call = "poll", .error = ENOMEM, .repeat = true};
    const Outcome got = runner.run(harness::fault_environment(&fault));
    ASSERT_TRUE(got.ended) << "the wait for the FIFO's bytes did not end";
    EXPECT_EQ(got.status, vornelix::run_time_error_for(vornelix::HostOperation::read_device, ENOMEM));
    EXPECT_TRUE(ends_with_error_report(got.output, got.status)) << got.output;
    EXPECT_EQ(judge(got, reference, RunKind::fifo_input, runner.typed_name(), "poll", ENOMEM), "");
}

TEST(PollThatAlwaysFails, EndsTheWriteItWaitedForWithError57) {
    // A report of megabytes down a socket that nobody reads until the run
    // has ended: its writes soon wait for room, and each wait's poll fails.
    harness::TempDir dir;
    dir.write("LONG.AVI", riff::large_index_file(50000));
    const harness::ProgramResult reference = harness::Program({.args = {"LONG.AVI"}, .cwd = dir.path()}).wait();
    ASSERT_EQ(reference.exit_status, 0);
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
    const harness::Fault fault{.call = "poll", .error = ENOMEM, .repeat = true, .fd = STDOUT_FILENO};
    harness::Program program({.args = {"LONG.AVI"},
                              .cwd = dir.path(),
                              .output = harness::Stream::descriptor(ends[1]),
                              .environment = harness::fault_environment(&fault),
                              .time_bound = run_bound});
    ::close(ends[1]);
    const harness::ProgramResult result = program.wait();
    const std::string output = read_until_closed(ends[0], std::chrono::steady_clock::now() + 5s);
    ::close(ends[0]);
    ASSERT_TRUE(result.ended) << "the wait for room in the output did not end";
    EXPECT_EQ(result.exit_status, vornelix::error::device_io_error);
    EXPECT_TRUE(reference.output.starts_with(output)) << "the output holds bytes not of the report";
    EXPECT_LT(output.size(), reference.output.size());
    EXPECT_EQ(result.error_output,
              "vornelix: " + vornelix::quoted_name("LONG.AVI", vornelix::locale_is_utf8()) + ": Device I/O error (error 57)\n");
}

// The watch of the keys and signals waits in poll as well. One that fails
// every time is looked at again only after a pause, not at once in a loop
// that takes a core for the whole run, and the report goes on whole.
TEST(PollThatAlwaysFails, LeavesTheWatchLookingNowAndThenNotInALoop) {
    harness::TempDir dir;
    dir.write("LONG.AVI", riff::large_index_file(200000));
    const std::string report_file = dir.path() + "/LONG.HDR";
    const harness::ProgramResult reference = harness::Program({.args = {"LONG.AVI"}, .cwd = dir.path()}).wait();
    ASSERT_EQ(reference.exit_status, 0);
    const std::string counts_file = dir.path() + "/counts";
    const harness::Fault fault{.call = "poll", .error = ENOMEM, .repeat = true};
    const harness::ProgramResult got =
        harness::Program({.args = {"LONG.AVI"},
                          .cwd = dir.path(),
                          .output = harness::Stream::file(report_file),
                          .environment = harness::fault_environment(&fault, counts_file),
                          .time_bound = run_bound})
            .wait();
    ASSERT_TRUE(got.ended);
    EXPECT_EQ(got.exit_status, 0);
    EXPECT_EQ(harness::read_file(report_file), reference.output);
    const auto counts = harness::read_call_counts(counts_file);
    ASSERT_TRUE(counts.contains("poll")) << "the shim wrote no counts: it is not loaded";
    // A pause of 50 ms between looks gives a few in a run this short; a loop
    // gives tens of thousands.
    EXPECT_LT(counts.at("poll"), 200u);
}

// A report of megabytes into a file is written a block at a time: its first
// 4 MiB from the report's own thread, the rest behind the report by the
// writing thread. A full disk on a block, the second (the report's) or the
// sixth (the thread's), ends the run as a failed write does, and the same on
// every run: status 61, the blocks before it, then the error report, which is
// still tried after the failed block, at the same location.
TEST(WriteBehindTheReport, AFailedBlockEndsTheRunTheSameWayEveryTime) {
    FaultRunner runner(RunKind::long_to_file);
    const Outcome reference = runner.run(harness::fault_environment(nullptr));
    ASSERT_EQ(reference.status, 0);
    constexpr std::size_t block = 1024 * 1024;
    ASSERT_GT(reference.output.size(), 6 * block);
    for (const unsigned long at : {2ul, 6ul}) {
        SCOPED_TRACE(at);
        const harness::Fault fault{.call = "write", .at = at, .error = ENOSPC, .fd = STDOUT_FILENO};
        const Outcome first = runner.run(harness::fault_environment(&fault));
        ASSERT_TRUE(first.ended);
        EXPECT_EQ(first.status, vornelix::error::disk_full);
        ASSERT_TRUE(ends_with_error_report(first.output, vornelix::error::disk_full)) << first.output;
        const std::size_t report_size = vornelix::error_report(vornelix::error::disk_full, {0, 0}).size();
        const std::string before_error = first.output.substr(0, first.output.size() - report_size);
        // The blocks before the failed one, each full but for the item that
        // did not fit.
        EXPECT_GT(before_error.size(), (at - 1) * (block - 1024));
        EXPECT_LE(before_error.size(), (at - 1) * block);
        EXPECT_TRUE(reference.output.starts_with(before_error)) << "bytes not of the report before the error";
        for (int again = 0; again < 3; ++again) {
            const Outcome next = runner.run(harness::fault_environment(&fault));
            EXPECT_EQ(next.status, first.status);
            EXPECT_EQ(next.output, first.output) << "another ending, or another location, on run " << again + 2;
            EXPECT_EQ(next.error_output, first.error_output);
        }
    }
}

void PrintTo(const FaultRun& run, std::ostream* out) { *out << run.name; }
void PrintTo(const FaultyCall& call, std::ostream* out) { *out << call.name; }

using FaultCase = std::tuple<FaultRun, FaultyCall>;

class EveryCallMayFail : public testing::TestWithParam<FaultCase> {};

TEST_P(EveryCallMayFail, EndsAsTheProgramEnds) {
    const auto& [fault_run, call] = GetParam();
    FaultRunner runner(fault_run.kind);
    const std::string counts_file = runner.scratch() + "/counts";
    const Outcome reference = runner.run(harness::fault_environment(nullptr, counts_file));
    ASSERT_TRUE(reference.ended);
    ASSERT_EQ(judge(reference, reference, fault_run.kind, runner.typed_name(), "", 0), "");
    const auto counts = harness::read_call_counts(counts_file);
    ASSERT_FALSE(counts.empty()) << "the shim wrote no counts: it is not loaded";
    const unsigned long n = counts.at(call.name);
    int failed = 0;
    for (const unsigned long at : call_indices(n, fault_run.long_run)) {
        for (const int error : errors_to_try(call, fault_run.long_run)) {
            const harness::Fault fault{.call = call.name, .at = at, .error = error};
            Outcome got = runner.run(harness::fault_environment(&fault));
            std::string fault_found = judge(got, reference, fault_run.kind, runner.typed_name(), call.name, error);
            // On the console the screen's last bytes can be lost to the
            // terminal's hang-up when the program ends before they were read,
            // and the keys race the report: a case that fails there is made
            // once more, and a fault is one that shows both times.
            if (!fault_found.empty() && fault_run.kind == RunKind::console) {
                got = runner.run(harness::fault_environment(&fault));
                fault_found = judge(got, reference, fault_run.kind, runner.typed_name(), call.name, error);
            }
            if (fault_found.empty()) fault_found = runner.directory_fault();
            if (!fault_found.empty() && ++failed <= 10)
                ADD_FAILURE() << call.name << " call " << at << " of " << n << " failing with "
                              << std::strerror(error) << ": " << fault_found << " (status "
                              << got.status << ")\n--- output (last 300 bytes):\n"
                              << got.output.substr(got.output.size() - std::min<std::size_t>(got.output.size(), 300))
                              << "\n--- standard error:\n" << got.error_output;
        }
    }
    if (failed > 10) ADD_FAILURE() << failed - 10 << " more failing cases of " << call.name;
}

std::string case_name(const testing::TestParamInfo<FaultCase>& info) {
    return std::string(std::get<0>(info.param).name) + "__" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Runs, EveryCallMayFail,
                         testing::Combine(testing::ValuesIn(fault_runs), testing::ValuesIn(faulty_calls)),
                         case_name);

}  // namespace
