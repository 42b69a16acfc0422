// Hostile process environments: the program run with its standard streams
// closed, with few descriptors or little memory, on FIFOs whose writer is late
// or silent, with an output nobody reads, on its own descriptors, and on a
// name of 60,000 components. Every row ends by itself, or by one SIGTERM, with
// the status and the output that the row names; none is ever killed.
#include <gtest/gtest.h>

#include <csignal>
#include <set>
#include <string>
#include <vector>

#include "case_name.hpp"
#include "fault_environment.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool sanitized = true;
#else
constexpr bool sanitized = false;
#endif
#else
constexpr bool sanitized = false;
#endif

constexpr std::string_view closing_text =
    "Task complete.\r\nSuggested use VORNELIX filename.AVI > filename.HDR\r\n";

// How a row's output must end.
enum class Output { any, closing_lines, break_at_end };

struct EnvironmentRow {
    std::string name;
    std::string script;  // $V is the program; it is exec'd last
    std::vector<std::string> args;
    std::set<int> statuses;  // any of these
    Output output = Output::any;
    std::string contains;    // a part of the output, when not empty
    bool sigterm = false;    // one SIGTERM, 300 ms after the start
    bool limits_the_process = false;  // descriptors or memory: too few for the sanitizers
    std::vector<int> signals;         // each sent 300 ms after the start
    std::vector<std::string> environment;  // added to the program's
};

void PrintTo(const EnvironmentRow& row, std::ostream* out) { *out << row.name; }

// Ids made of the bytes of signal numbers: SIGINT, SIGTERM, SIGTSTP, SIGQUIT,
// SIGHUP, SIGCONT.
std::string signal_bytes_file() {
    std::string chunks;
    for (char number : {'\x02', '\x0F', '\x14', '\x03', '\x01', '\x12'})
        chunks += riff::chunk(std::string(4, number), "abcd");
    return riff::file(chunks);
}

std::string components(int count) {
    std::string name;
    for (int i = 0; i < count; ++i) name += "x/";
    return name;
}

std::vector<EnvironmentRow> environment_rows() {
    std::vector<EnvironmentRow> rows;
    // Each combination of closed standard streams, on both files.
    const char* stream_names[] = {"input", "output", "error"};
    for (const char* file : {"BIG.AVI", "SIGNALS.AVI"}) {
        for (int closed = 1; closed < 8; ++closed) {
            std::string name = std::string(file) + " with closed";
            std::string redirections;
            for (int fd = 0; fd < 3; ++fd) {
                if (!(closed & (1 << fd))) continue;
                name += std::string(" ") + stream_names[fd];
                redirections += " " + std::to_string(fd) + ">&-";
            }
            const bool output_open = !(closed & 2);
            rows.push_back({name, "exec \"$V\" " + std::string(file) + redirections, {}, {0},
                            output_open ? Output::closing_lines : Output::any});
        }
    }
    // Too few descriptors: "Too many files" at start or for the file, or, with
    // enough, the whole report.
    for (int limit = 4; limit <= 8; ++limit) {
        EnvironmentRow row{"descriptor limit " + std::to_string(limit),
                           "ulimit -n " + std::to_string(limit) + " && exec \"$V\" 2-Frames.AVI",
                           {}, {67}, Output::any, "\r\nToo many files"};
        if (limit > 4) row = {row.name, row.script, {}, {0, 67}, Output::any};
        row.limits_the_process = true;
        rows.push_back(row);
    }
    // The system's file table full, or the process's, when the program opens
    // the controlling terminal at start: the start-up form.
    for (const int error : {EMFILE, ENFILE}) {
        const harness::Fault refused{.call = "open", .at = 1, .error = error, .repeat = true,
                                     .path = "/dev/tty"};
        EnvironmentRow row{std::string("/dev/tty refused with ") + (error == EMFILE ? "EMFILE" : "ENFILE"),
                           "exec \"$V\" 2-Frames.AVI", {}, {67}, Output::any, "\r\nToo many files\r\n"};
        row.environment = harness::fault_environment(&refused);
        rows.push_back(row);
    }
    // Signals ignored when the program starts (nohup's SIGHUP; SIGINT and
    // SIGQUIT in a background job without job control) stay ignored: sent
    // while the report waits for the FIFO's writer, the run goes on.
    {
        EnvironmentRow row{"ignored SIGHUP, SIGINT and SIGQUIT sent while waiting for a FIFO",
                           "trap '' HUP INT QUIT; mkfifo LATER.AVI; "
                           "(sleep 0.8; cat 2-Frames.AVI > LATER.AVI) & exec \"$V\" LATER.AVI",
                           {}, {0}, Output::closing_lines};
        row.signals = {SIGHUP, SIGINT, SIGQUIT};
        rows.push_back(row);
    }
    // Little memory for a long command tail: out of memory, or the tail's own
    // error, never an abort.
    const std::string long_name = components(60000);
    for (int kib : {15000, 25000}) {
        rows.push_back({"ulimit -v " + std::to_string(kib) + " on a long command tail",
                        "ulimit -v " + std::to_string(kib) + " && exec \"$V\" \"$@\"",
                        {long_name, long_name}, {7, 64}, Output::any, "", false, true});
    }
    rows.push_back({"FIFO whose writer comes late",
                    "mkfifo LATE.AVI; (sleep 0.2; cat 2-Frames.AVI > LATE.AVI) & exec \"$V\" LATE.AVI",
                    {}, {0}, Output::closing_lines, "RIFF data = RIFF, Length = 320 , Chunk = AVI"});
    rows.push_back({"FIFO that never gets a writer, one SIGTERM",
                    "mkfifo NONE.AVI && exec \"$V\" NONE.AVI", {}, {130}, Output::break_at_end, "",
                    true});
    // The break's wake-up of the wait, its write interrupted: written again.
    {
        EnvironmentRow row{"FIFO that never gets a writer, one SIGTERM, its wake-up interrupted",
                           "mkfifo NEVER.AVI && exec \"$V\" NEVER.AVI", {}, {130}, Output::break_at_end,
                           "", true};
        const harness::Fault interrupted{.call = "write", .at = 2, .error = EINTR};
        row.environment = harness::fault_environment(&interrupted);
        rows.push_back(row);
    }
    rows.push_back({"FIFO whose writer sends nothing, one SIGTERM",
                    "mkfifo SILENT.AVI; (exec sleep 30 > SILENT.AVI) & exec \"$V\" SILENT.AVI",
                    {}, {130}, Output::break_at_end, "", true});
    rows.push_back({"FIFO whose writer stops halfway, one SIGTERM",
                    "mkfifo HALF.AVI; (head -c 100 2-Frames.AVI; exec sleep 30) > HALF.AVI & "
                    "exec \"$V\" HALF.AVI",
                    {}, {130}, Output::break_at_end, "", true});
    rows.push_back({"output that nobody reads, one SIGTERM",
                    "mkfifo OUT; (exec sleep 30 < OUT) & exec \"$V\" BIG.AVI > OUT", {}, {130},
                    Output::any, "", true});
    // As root, the program runs as nobody on root's FIFO, whose reopen is
    // refused: the blocking output must not hold it past the one signal.
    rows.push_back({"output that nobody reads and that cannot be reopened, one SIGTERM",
                    "chmod 755 . && chmod 644 BIG.AVI && mkfifo -m 600 OUT; "
                    "(exec sleep 30 < OUT) & "
                    "if [ \"$(id -u)\" = 0 ]; then "
                    "exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$V\" BIG.AVI > OUT; "
                    "else exec \"$V\" BIG.AVI > OUT; fi",
                    {}, {130}, Output::any, "", true});
    // The program's own descriptors as the file: each ends by itself or by
    // the one signal, never deaf to it.
    for (const char* own : {"/proc/self/fd/3", "/proc/self/fd/4", "/proc/self/fd/5",
                            "/proc/self/fd/6", "/dev/fd/1"}) {
#ifdef VORNELIX_COVERAGE_BUILD
        // The profile's file, open before the program starts, is descriptor 3.
        if (std::string_view(own) == "/proc/self/fd/3") continue;
#endif
        rows.push_back({std::string(own) + ", one SIGTERM", "exec \"$V\" " + std::string(own), {},
                        {0, 130, 53, 75}, Output::any, "", true});
    }
    // 16 names of 60,000 components each: one long command tail, refused
    // whole as the system refuses it.
    rows.push_back({"16 names of 60,000 components", "exec \"$V\" \"$@\"",
                    std::vector<std::string>(16, long_name), {64}, Output::any,
                    "\r\nBad file name in "});
    return rows;
}

class HostileEnvironment : public testing::TestWithParam<EnvironmentRow> {
protected:
    harness::TempDir dir;
    void SetUp() override {
        dir.write("BIG.AVI", riff::large_index_file(20000));
        dir.write("SIGNALS.AVI", signal_bytes_file());
        dir.write("2-Frames.AVI", riff::two_frames_sample());
    }
};

TEST_P(HostileEnvironment, EndsWithItsStatusAndOutput) {
    const EnvironmentRow& row = GetParam();
    if (row.limits_the_process && sanitized)
        GTEST_SKIP() << "the sanitizers' runtime needs more descriptors and memory than the row leaves";
    // Standard error is kept: where a row fails, it shows why (the sanitizers'
    // report when their runtime could not start, say).
    harness::ProgramOptions options{.args = row.args, .cwd = dir.path()};
    options.script = row.script;
    options.stoppable = true;
    if (row.sigterm) options.signals = {{SIGTERM, 300ms}};
    for (const int number : row.signals) options.signals.push_back({number, 300ms});
    options.environment = row.environment;
    options.time_bound = 20s;
    const harness::ProgramResult result = harness::Program(options).wait();
    // Its end: the line of a name of 60,000 components is megabytes long.
    const std::string& error = result.error_output;
    SCOPED_TRACE("standard error ends: " + error.substr(error.size() - std::min<std::size_t>(error.size(), 2000)));
    ASSERT_TRUE(result.ended) << "still running at the limit" << (row.sigterm ? " after one SIGTERM" : "");
    EXPECT_TRUE(row.statuses.count(result.exit_status)) << "status " << result.exit_status;
    if (!row.signals.empty()) {
        EXPECT_TRUE(result.ended_after_signal.has_value()) << "ended before the signals";
    }
    if (row.sigterm && result.exit_status == 130) {
        EXPECT_TRUE(result.ended_after_signal.has_value()) << "ended before the signal";
    }
    const std::string& out = result.output;
    switch (row.output) {
    case Output::any:
        break;
    case Output::closing_lines:
        EXPECT_TRUE(out.ends_with(closing_text)) << out.substr(out.size() - std::min<std::size_t>(out.size(), 200));
        break;
    case Output::break_at_end:
        EXPECT_TRUE(out.ends_with("*Break*")) << out;
        break;
    }
    if (!row.contains.empty()) {
        EXPECT_NE(out.find(row.contains), std::string::npos) << out;
    }
}

// A closed standard error is treated as /dev/null would be: the same status
// and output both ways, also with so few descriptors that the one the
// program puts in its place decides whether the file can still be opened.
TEST(HostileProcess, ClosedStandardErrorIsAsDevNull) {
    if (sanitized) GTEST_SKIP() << "the sanitizers' runtime needs more descriptors than ulimit -n 6 leaves";
#ifdef VORNELIX_COVERAGE_BUILD
    GTEST_SKIP() << "the profile's file takes a descriptor before the program starts";
#endif
    harness::TempDir dir;
    dir.write("2-Frames.AVI", riff::two_frames_sample());
    for (const std::string limit : {"", "ulimit -n 6; "}) {
        for (const std::string file : {"2-Frames.AVI", "missing.avi"}) {
            SCOPED_TRACE(limit + file);
            const auto run_with = [&](const std::string& error_redirection) {
                harness::ProgramOptions options{.cwd = dir.path()};
                // Standard error is set before the limit: the shell's own
                // redirection needs descriptors above it.
                options.script = "exec " + error_redirection + "; " + limit + "exec \"$V\" " + file;
                return harness::Program(options).wait();
            };
            const harness::ProgramResult to_null = run_with("2>/dev/null");
            const harness::ProgramResult closed = run_with("2>&-");
            EXPECT_TRUE(to_null.exit_status == 0 || to_null.exit_status == 53 || to_null.exit_status == 67)
                << "status " << to_null.exit_status;
            EXPECT_EQ(closed.exit_status, to_null.exit_status);
            EXPECT_EQ(closed.output, to_null.output);
        }
    }
}

// A report into a regular file is written through the shell's own
// descriptor, never opened again: appended with >>, or after other output
// into the same file, it keeps what the file held and follows it.
TEST(HostileProcess, ReportFollowsWhatItsFileHeld) {
    harness::TempDir dir;
    dir.write("2-Frames.AVI", riff::two_frames_sample());
    const std::string report = harness::run_program({"2-Frames.AVI"}, dir.path()).output;
    ASSERT_TRUE(report.ends_with(closing_text));
    for (const std::string script :
         {"echo first > OUT; exec \"$V\" 2-Frames.AVI >> OUT",
          "(echo first; \"$V\" 2-Frames.AVI) > OUT"}) {
        SCOPED_TRACE(script);
        harness::ProgramOptions options{.cwd = dir.path()};
        options.script = script;
        EXPECT_EQ(harness::Program(options).wait().exit_status, 0);
        EXPECT_EQ(harness::read_file(dir.path() + "/OUT"), "first\n" + report);
    }
}

INSTANTIATE_TEST_SUITE_P(Process, HostileEnvironment, testing::ValuesIn(environment_rows()), harness::row_name);

}  // namespace
