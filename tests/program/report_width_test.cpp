// The width W at which a redirected report breaks its lines: COLUMNS when it
// is a whole number from 1 to 1000, else the first terminal's width (80 where
// there is none). On the console W is the terminal's, whatever COLUMNS says.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine_run.hpp"
#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

TEST(ReportWidth, ColumnsSetsTheWidthOfARedirectedReport) {
    harness::TempDir dir;
    const std::string sample = riff::two_frames_sample();
    dir.write("input.avi", sample);
    // Standard input is a terminal of 30 columns: the width when COLUMNS says none.
    constexpr int terminal_width = 30;
    struct Case {
        std::optional<std::string> columns;
        int width;
    };
    const Case cases[] = {
        {std::nullopt, terminal_width},
        {"40", 40},
        {"1", 1},
        {"1000", 1000},
        {"0", terminal_width},
        {"", terminal_width},
        {"junk", terminal_width},
        {"40x", terminal_width},
        {"+40", terminal_width},
        {" 40", terminal_width},
        {"1001", terminal_width},
        {"99999999999999999999", terminal_width},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns ? "COLUMNS=" + *c.columns : std::string("COLUMNS unset"));
        const std::string report = dir.path() + "/input.hdr";
        harness::ProgramOptions options{.args = {"input.avi"},
                                        .cwd = dir.path(),
                                        .output = harness::Stream::file(report),
                                        .error = harness::Stream::dev_null(),
                                        .terminal = harness::Terminal{.columns = terminal_width}};
        options.columns = c.columns;
        harness::PtySession run(options);
        EXPECT_EQ(run.wait_exit(), 0);
        EXPECT_EQ(harness::read_file(report),
                  harness::report_of(harness::memory_input(sample), {.width = c.width}).output);
    }
}

TEST(ReportWidth, ConsoleKeepsTheTerminalsWidth) {
    harness::TempDir dir;
    dir.write("input.avi", riff::two_frames_sample());
    for (const char* columns : {"40", "1000"}) {
        SCOPED_TRACE(columns);
        harness::ProgramOptions options{.args = {"input.avi"},
                                        .cwd = dir.path(),
                                        .input = harness::Stream::dev_null()};
        options.columns = columns;
        harness::PtySession run(options);
        EXPECT_EQ(run.wait_exit(), 0);
        // 46 columns: whole on the 80 columns of the terminal, broken at 40.
        EXPECT_NE(run.screen().find("RIFF data = RIFF, Length = 320 , Chunk = AVI "),
                  std::string::npos)
            << run.screen();
    }
}

}  // namespace
