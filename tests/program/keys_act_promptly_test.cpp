// On the console the keys act on what the screen shows: after Ctrl+S or
// Ctrl+C is read, only a few lines more reach the terminal: what the
// terminal itself still held (about 20 KiB on Linux) and what the program
// still held back (at most about 4 KiB), far from the 1 MiB blocks of a
// redirected report.
#include <gtest/gtest.h>

#include <thread>
#include <unistd.h>

#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

constexpr std::size_t bound = 32 * 1024;

struct KeyRow {
    const char* name;
    std::string key;
    bool ends_with_break;  // else the output stops (a pause)
};

class KeysActPromptly : public testing::TestWithParam<KeyRow> {};

TEST_P(KeysActPromptly, FewBytesReachTheTerminalAfterTheKey) {
    harness::TempDir dir;
    dir.write("BIG.AVI", riff::large_index_file(400000));
    harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path()});
    ASSERT_TRUE(run.wait_settings_changed());
    ASSERT_GE(harness::read_until_quiet(run.master(), 5s, 1 << 20).size(), std::size_t{1} << 20);
    // Nobody reads now: the terminal fills and the program waits to write.
    // The key is typed into that wait, so what comes after it is what the
    // terminal holds, what the program held back and the line it was on,
    // however the threads are scheduled.
    std::this_thread::sleep_for(300ms);
    run.type(GetParam().key);
    std::this_thread::sleep_for(300ms);
    const std::string after_key = harness::read_until_quiet(run.master(), 500ms);
    std::size_t drawn = after_key.size();
    if (GetParam().ends_with_break) {
        drawn = after_key.find("*Break*");
        ASSERT_NE(drawn, std::string::npos);
    }
    EXPECT_LE(drawn, bound);
    EXPECT_EQ(after_key.find("Task complete."), std::string::npos);
    run.type("\x03");
    run.type("x");
}

// The keys are the program's from the report's first byte on: Ctrl+S typed
// as soon as the banner shows pauses the report, never reaching the line
// discipline as a flow-control stop that the program's modes later undo. The
// window is short, so the run is made several times.
TEST(KeysActPromptly, APauseTypedOnTheBannerPausesTheReport) {
    harness::TempDir dir;
    dir.write("BIG.AVI", riff::large_index_file(100000));
    for (int run_number = 0; run_number < 6; ++run_number) {
        SCOPED_TRACE(run_number);
        harness::PtySession run({.args = {"BIG.AVI"}, .cwd = dir.path()});
        ASSERT_TRUE(run.wait_for("Vornelix V1.00"));
        run.type("\x13");
        EXPECT_TRUE(run.wait_paused()) << "not paused";
        EXPECT_FALSE(contains(run.screen(), "Task complete."));
        run.type("x");
        EXPECT_EQ(run.wait_exit(20s), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysActPromptly,
                         testing::Values(KeyRow{"pause", "\x13", false},
                                         KeyRow{"break", "\x03", true}),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

}  // namespace
