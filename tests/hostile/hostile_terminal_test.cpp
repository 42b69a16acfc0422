// Hostile files on a terminal: the program run on a pseudo-terminal shows no
// byte of the file raw (no escape sequence and no bell reach the screen at
// all), leaves the terminal's settings as it found them, and touches neither
// the file nor its directory.
#include <gtest/gtest.h>

#include "hostile_inputs.hpp"
#include "hostile_run.hpp"
#include "placed_file.hpp"
#include "pty_harness.hpp"

namespace {

using harness::HostileInput;

struct TerminalCase {
    HostileInput input;
    unsigned short columns;
};

void PrintTo(const TerminalCase& c, std::ostream* out) {
    *out << c.input.name << " at width " << c.columns;
}

class HostileOnTerminal : public testing::TestWithParam<TerminalCase> {
protected:
    void SetUp() override { VORNELIX_SKIP_WITHOUT_TERMINAL(); }
};

// Every id set to a control sequence, and a sample of the cut files and the
// length changes, at three widths; none of them prints more than a few pages.
std::vector<TerminalCase> terminal_cases() {
    constexpr unsigned short widths[] = {80, 40, 7};
    std::vector<TerminalCase> cases;
    std::size_t n = 0;
    for (HostileInput& input : harness::hostile_inputs("sample", riff::two_frames_sample())) {
        const bool escape_id = input.name.find("control id") != std::string::npos;
        const bool cut_or_length = input.name.find(" cut to ") != std::string::npos ||
                                   input.name.find(" length at ") != std::string::npos;
        if (escape_id || (cut_or_length && n % 13 == 0))
            cases.push_back({std::move(input), widths[cases.size() % std::size(widths)]});
        ++n;
    }
    return cases;
}

std::string case_name(const testing::TestParamInfo<TerminalCase>& info) {
    return "case_" + std::to_string(info.index) + "_width_" + std::to_string(info.param.columns);
}

TEST_P(HostileOnTerminal, NoRawByteAndSettingsRestored) {
    const TerminalCase& c = GetParam();
    SCOPED_TRACE(c.input.name);
    const hostile::PlacedFile placed(c.input.bytes);
    harness::PtySession run({.args = {"hostile.avi"},
                             .cwd = placed.directory(),
                             .terminal = harness::Terminal{.columns = c.columns}});
    // After a run-time error the program waits for a key at its prompt; a key
    // typed the moment the prompt shows may not count yet, so type again.
    int status = -1;
    auto next_key = std::chrono::steady_clock::now();
    const auto deadline = next_key + std::chrono::seconds(60);
    while (status == -1 && std::chrono::steady_clock::now() < deadline) {
        status = run.wait_exit(std::chrono::milliseconds(50));
        if (status == -1 && run.screen().find("Hit any key") != std::string::npos &&
            std::chrono::steady_clock::now() >= next_key) {
            run.type("x");
            next_key = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        }
    }
    ASSERT_NE(status, -1) << "the program did not end; the screen so far:\n" << run.screen();
    EXPECT_LT(status, 128) << "ended by a signal";
    EXPECT_EQ(harness::raw_byte_fault(run.screen()), "") << run.screen();
    EXPECT_TRUE(harness::same_settings(run.settings(), run.settings_before()))
        << "the terminal's settings differ after the ending";
    placed.expect_untouched("the program on a terminal");
}

INSTANTIATE_TEST_SUITE_P(Sample, HostileOnTerminal, testing::ValuesIn(terminal_cases()), case_name);

}  // namespace
