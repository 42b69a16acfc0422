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
};

void PrintTo(const EnvironmentRow& row, std::ostream* out) { *out << row.name; }

// An index of `entries` entries, five report lines each: a report of more
// than 64 KiB, more than any pipe holds.
std::string large_report_file(int entries) {
    std::string body;
    for (int i = 0; i < entries; ++i)
        body += riff::concat({"00db", riff::le32(0x10), riff::le32(4 + 32 * i), riff::le32(24)});
    return riff::file(riff::chunk("idx1", body));
}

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
        dir.write("BIG.AVI", large_report_file(20000));
        dir.write("SIGNALS.AVI", signal_bytes_file());
        dir.write("2-Frames.AVI", riff::two_frames_sample());
    }
};

TEST_P(HostileEnvironment, EndsWithItsStatusAndOutput) {
    const EnvironmentRow& row = GetParam();
    if (row.limits_the_process && sanitized)
        GTEST_SKIP() << "the sanitizers' runtime needs more descriptors and memory than the row leaves";
    harness::ProgramOptions options{
        .args = row.args, .cwd = dir.path(), .error = harness::Stream::dev_null()};
    options.script = row.script;
    options.stoppable = true;
    if (row.sigterm) options.signals = {{SIGTERM, 300ms}};
    options.time_bound = 20s;
    const harness::ProgramResult result = harness::Program(options).wait();
    ASSERT_TRUE(result.ended) << "still running at the limit" << (row.sigterm ? " after one SIGTERM" : "");
    EXPECT_TRUE(row.statuses.count(result.exit_status)) << "status " << result.exit_status;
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

std::string row_name(const testing::TestParamInfo<EnvironmentRow>& info) {
    std::string name;
    for (char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Process, HostileEnvironment, testing::ValuesIn(environment_rows()), row_name);

}  // namespace
