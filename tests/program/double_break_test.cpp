// One event that sends two break signals is one break: `timeout` signals the
// program and then its group, a hang-up comes from the kernel and from the
// shell. The redirected report then ends with every line so far whole and
// `*Break*`, never cut off by an end at once.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <thread>
#include <unistd.h>

#include "fifo_input.hpp"
#include "program_run.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

struct DoubleBreakRow {
    const char* name;
    std::string script;  // empty: the program itself
    std::vector<harness::TimedSignal> signals;
};

std::vector<DoubleBreakRow> double_break_rows() {
    return {
        {"timeout", R"(exec timeout --preserve-status 0.3 "$V" "$@")", {}},
        {"term_and_hangup_at_once", "", {{SIGTERM, 300ms}, {SIGHUP, 300ms}}},
        {"interrupt_and_term_at_once", "", {{SIGINT, 300ms}, {SIGTERM, 300ms}}},
    };
}

// Feeds the block again and again while the program runs, about one each
// millisecond; a FIFO that is
// full is waited on only briefly, so the feeding ends with the program.
void feed_until_exit(const std::string& fifo, const std::string& block, harness::Program& program) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::size_t at = 0;
    while (!program.exit_status_now()) {
        pollfd writable{fd, POLLOUT, 0};
        if (::poll(&writable, 1, 20) <= 0) continue;
        const ssize_t n = ::write(fd, block.data() + at, block.size() - at);
        if (n > 0) at = (at + static_cast<std::size_t>(n)) % block.size();
        // Well below the report's pace: it stays under the file size limit.
        if (at == 0) std::this_thread::sleep_for(1ms);
    }
    ::close(fd);
}

class DoubleBreak : public testing::TestWithParam<DoubleBreakRow> {};

TEST_P(DoubleBreak, ReportEndsWholeWithBreak) {
    const DoubleBreakRow& row = GetParam();
    constexpr int entries_fed = 1 << 24;
    for (int attempt = 0; attempt < 12; ++attempt) {
        SCOPED_TRACE("attempt " + std::to_string(attempt));
        harness::TempDir dir;
        harness::FifoInput input(dir, "FEED.AVI");
        const std::string report = dir.path() + "/feed.hdr";
        harness::ProgramOptions options{.args = {"FEED.AVI"},
                                        .cwd = dir.path(),
                                        .output = harness::Stream::file(report),
                                        .error = harness::Stream::dev_null()};
        options.script = row.script;
        options.signals = row.signals;
        options.time_bound = 20s;
        harness::Program program(options);
        input.feed(riff::concat({"RIFF", riff::le32(16 * entries_fed + 12), "AVI ", "idx1",
                                 riff::le32(16 * entries_fed)}));
        // The report keeps writing until the break: a large block is held
        // in its buffer when the signals come.
        std::string block;
        for (int i = 0; i < 1024; ++i) block += riff::index_entry(4 + 32 * i);
        feed_until_exit(dir.path() + "/FEED.AVI", block, program);
        const harness::ProgramResult result = program.wait();
        ASSERT_TRUE(result.ended);
        EXPECT_EQ(result.exit_status, 130);
        const std::string bytes = harness::read_file(report);
        ASSERT_GE(bytes.size(), 9u);
        ASSERT_EQ(bytes.substr(bytes.size() - 9), "\r\n*Break*")
            << "ends: " << bytes.substr(bytes.size() - std::min<std::size_t>(bytes.size(), 80));
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, DoubleBreak, testing::ValuesIn(double_break_rows()),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
