// The command tails that ask about the program (exactly "--help" or
// "--version") and those that only look like them, which name a file as
// every other tail does: the built program as a process, with and without a
// file of the name the tail gives.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::chrono_literals;

const std::string version_text =
    "vornelix 1.1.0\n"
    "Copyright (c) 2026 The Vornelix authors\n"
    "MIT License\n";

std::string expected_report(const std::string& name) {
    return harness::read_file(VORNELIX_SOURCE_DIR "/tests/expected/" + name);
}

// The usage text from the run of `--help` on its own, checked for what it
// must hold; the table's other rows compare with it.
std::string usage_text() {
    harness::TempDir dir;
    return harness::run_program({"--help"}, dir.path()).output;
}

struct TailCase {
    std::vector<std::string> args;
    std::optional<std::string> file;  // a file holding the sample, placed under this name
    int exit_status;
    std::string output;
};

TEST(CommandTail, HelpAndVersionOnlyForTheExactTail) {
    const std::string usage = usage_text();
    const std::string sample = expected_report("2-Frames.hdr");
    const std::string not_found = expected_report("walk/missing_file.hdr");
    const TailCase cases[] = {
        {{"--help"}, std::nullopt, 0, usage},
        {{"--help"}, "--help", 0, usage},  // the exact tail wins over a file of that name
        {{"--version"}, std::nullopt, 0, version_text},
        {{"--version"}, "--version", 0, version_text},
        {{"-h"}, std::nullopt, 53, not_found},
        {{"-h"}, "-h", 0, sample},
        {{"--help", "x"}, std::nullopt, 53, not_found},
        {{"--help", "x"}, "--help x", 0, sample},
        {{"./--help"}, std::nullopt, 53, not_found},
        {{"./--help"}, "--help", 0, sample},
        {{"--HELP"}, std::nullopt, 53, not_found},
        {{"--HELP"}, "--help", 0, sample},
        // A leading blank is skipped only once the tail is taken as a name.
        {{" --help"}, "--help", 0, sample},
        {{"--version", ""}, std::nullopt, 53, not_found},  // the tail "--version "
    };
    for (const TailCase& c : cases) {
        std::string label;
        for (const std::string& arg : c.args) label += "[" + arg + "]";
        SCOPED_TRACE(label + (c.file ? " beside " + *c.file : " alone"));
        harness::TempDir dir;
        std::vector<std::string> names;
        if (c.file) {
            dir.write(*c.file, riff::two_frames_sample());
            names.push_back(*c.file);
        }
        const harness::RunResult run = harness::run_program(c.args, dir.path());
        EXPECT_EQ(run.exit_status, c.exit_status);
        EXPECT_EQ(harness::mask_location(run.output), c.output);
        EXPECT_EQ(dir.names(), names) << "nothing is created";
    }
}

TEST(CommandTail, UsageTextNamesTheKeysTheStatusesAndTheManualPage) {
    const std::string usage = usage_text();
    EXPECT_EQ(usage.rfind("Usage: vornelix [FILE]\n", 0), 0u) << usage;
    for (const char* part : {"AVI (RIFF)", "Ctrl+C", "Ctrl+S", "Ctrl+P", "\n  0 ", "\n  n ",
                             "\n  130 ", "\n  141 ", "61 Disk full"})
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    const std::string end = "See vornelix(1).\n";
    ASSERT_GE(usage.size(), end.size());
    EXPECT_EQ(usage.substr(usage.size() - end.size()), end);
    EXPECT_EQ(usage.find('\r'), std::string::npos) << "plain lines, not a report";
}

// On a terminal --help neither takes the terminal nor waits at the key prompt:
// the screen shows the usage text and nothing else.
TEST(CommandTail, HelpOnTerminalShowsOnlyTheUsageAndNeverWaits) {
    VORNELIX_SKIP_WITHOUT_TERMINAL();
    std::string usage_on_screen;
    for (const char c : usage_text()) usage_on_screen += c == '\n' ? std::string("\r\n") : std::string(1, c);
    harness::PtySession run({.args = {"--help"}});
    EXPECT_EQ(run.wait_exit(5s), 0);
    EXPECT_EQ(run.screen(), usage_on_screen);
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()));
}

}  // namespace
