// The report drawn on a terminal: every byte of an id as its code page 437
// glyph, NUL as an empty cell, no raw escape from the file, the pending wrap
// at the screen's width, and the fit rule at W=40 on the terminal and in a
// redirected report alike.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/cp437_glyphs.hpp"
#include "pty_harness.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::string_literals;
using riff::chunk;

// What the program wrote: the terminal turns each LF into CR LF on its way.
std::string as_written(std::string screen) {
    for (std::size_t at; (at = screen.find("\r\r\n")) != std::string::npos;)
        screen.replace(at, 3, "\r\n");
    return screen;
}

// Every case runs the program on a pseudo-terminal.
class ConsoleWalk : public testing::Test {
protected:
    void SetUp() override { VORNELIX_SKIP_WITHOUT_TERMINAL(); }
};

struct ConsoleRun {
    int exit_status;
    std::string screen;
};

ConsoleRun run_on_terminal(const std::string& bytes, unsigned short columns) {
    harness::TempDir dir;
    dir.write("clip.avi", bytes);
    harness::PtySession run(
        {.args = {"clip.avi"}, .cwd = dir.path(), .terminal = harness::Terminal{.columns = columns}});
    const int status = run.wait_exit();
    return {status, as_written(run.screen())};
}

std::string glyphs_of(std::string_view id) {
    std::string shown;
    for (char byte : id) shown += vornelix::cp437_glyph(static_cast<unsigned char>(byte));
    return shown;
}

// Ids made of every byte from 80h to FFh and of the control bytes that the
// screen shows as pictures (all below 20h but TAB, LF and CR), ESC, BEL,
// form feed and the cursor bytes among them.
std::vector<std::string> picture_ids() {
    std::vector<std::string> ids;
    for (int byte = 0x80; byte <= 0xFF; byte += 4)
        ids.push_back({static_cast<char>(byte), static_cast<char>(byte + 1),
                       static_cast<char>(byte + 2), static_cast<char>(byte + 3)});
    const std::string low = "\x01\x02\x03\x04\x05\x06\x08\x0e\x0f\x10\x11\x12\x13\x14\x15\x16"
                            "\x17\x18\x19\x1a\x1b\x1b\x1b\x1b"
                            "\x07\x0b\x0c\x1c\x1d\x1e\x1f\x07";
    for (std::size_t at = 0; at < low.size(); at += 4) ids.push_back(low.substr(at, 4));
    ids.push_back("\x1b[2J");
    ids.push_back("\x1b]0;");
    return ids;
}

TEST_F(ConsoleWalk, IdsShowAsGlyphsAndNeverAsRawEscapes) {
    std::string body;
    for (const std::string& id : picture_ids()) body += chunk(id, "ab");
    const ConsoleRun run = run_on_terminal(riff::file(body), 80);
    EXPECT_EQ(run.exit_status, 0);
    for (const std::string& id : picture_ids())
        EXPECT_NE(run.screen.find("CHUNK sig = " + glyphs_of(id) + ", length =  2 \r\n"),
                  std::string::npos)
            << glyphs_of(id);
    EXPECT_NE(run.screen.find("CHUNK sig = ☺☻♥♦, length =  2 "), std::string::npos);
    EXPECT_NE(run.screen.find("CHUNK sig = ←[2J, length =  2 "), std::string::npos);
    // Bell, 0Bh, 0Ch, 1Ch to 1Fh: drawn, never ringing, homing, clearing or moving.
    EXPECT_NE(run.screen.find("CHUNK sig = •♂♀∟, length =  2 "), std::string::npos);
    EXPECT_NE(run.screen.find("CHUNK sig = ↔▲▼•, length =  2 "), std::string::npos);
    EXPECT_EQ(run.screen.find('\x1b'), std::string::npos) << "an ESC reached the terminal";
    EXPECT_EQ(run.screen.find('\a'), std::string::npos) << "a BEL reached the terminal";
    EXPECT_NE(run.screen.find("Task complete.\r\n"), std::string::npos);
}

TEST_F(ConsoleWalk, NulShowsAsAnEmptyCell) {
    const ConsoleRun run =
        run_on_terminal(riff::file(chunk("\0\0\0\0"s, "ab") + chunk("A\0\0B"s, "")), 80);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.screen.find("\r\nCHUNK sig =     , length =  2 \r\n"), std::string::npos)
        << run.screen;
    EXPECT_NE(run.screen.find("\r\nCHUNK sig = A  B, length =  0 \r\n"), std::string::npos);
    // The all-zero header read past the end of the file.
    EXPECT_NE(run.screen.find("\r\nCHUNK sig =     , length =  0 \r\nUnknown CHUNK type\r\n"
                              "Task complete.\r\n"),
              std::string::npos);
}

// "CHUNK sig = LIST, length =  1234 " is 33 characters: on a 33-column screen
// it fills the row, and its line end leaves no empty row.
TEST_F(ConsoleWalk, LineOfExactlyTheWidthLeavesNoEmptyRow) {
    const ConsoleRun run =
        run_on_terminal(riff::file(riff::list("movi", chunk("00db", "ab"), 1234)), 33);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.screen.find("\r\nCHUNK sig = LIST, length =  1234 \r\nCHUNK type = movi\r\n"),
              std::string::npos)
        << run.screen;
}

// On a 10-column screen the banner fills a row; its next glyph starts a new one.
TEST_F(ConsoleWalk, GlyphAfterAFullRowStartsTheNextRow) {
    const ConsoleRun run = run_on_terminal(riff::file(""), 10);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.screen.find("\r\n\r\nVornelix V\r\n1.00\r\n"), std::string::npos) << run.screen;
}

// A terminal that reports no width (0 columns) counts as 80 columns wide, not
// as a screen on which no item fits.
TEST_F(ConsoleWalk, TerminalOfNoWidthCountsAsEighty) {
    const ConsoleRun run = run_on_terminal(riff::file(chunk("JUNK", "ab"), "AVI ", 1000), 0);
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.screen.find("\r\nRIFF data = RIFF, Length = 1000 , Chunk = AVI \r\n\r\n"
                              "CHUNK sig = JUNK, length =  2 \r\n"),
              std::string::npos)
        << run.screen;
}

// At W=40 the RIFF line has used 32 columns when ", Chunk = " comes: the
// 10-character item starts a new line.
TEST_F(ConsoleWalk, RiffLineBreaksAtFortyColumns) {
    const std::string bytes = riff::file(chunk("JUNK", "ab"), "AVI ", 1000);
    const std::string broken = "RIFF data = RIFF, Length = 1000 \r\n, Chunk = AVI \r\n";

    const ConsoleRun console = run_on_terminal(bytes, 40);
    EXPECT_EQ(console.exit_status, 0);
    EXPECT_NE(console.screen.find(broken), std::string::npos) << console.screen;

    // Redirected, with the terminal on standard input, only on standard error,
    // or only as the controlling terminal.
    struct Where {
        bool stdin_from_dev_null, stderr_to_dev_null;
    };
    for (const Where where : {Where{false, false}, Where{true, false}, Where{true, true}}) {
        harness::TempDir dir;
        dir.write("clip.avi", bytes);
        const std::string report = dir.path() + "/clip.hdr";
        const harness::Stream dev_null_or_terminal[] = {{}, harness::Stream::dev_null()};
        harness::PtySession run({.args = {"clip.avi"},
                                 .cwd = dir.path(),
                                 .input = dev_null_or_terminal[where.stdin_from_dev_null],
                                 .output = harness::Stream::file(report),
                                 .error = dev_null_or_terminal[where.stderr_to_dev_null],
                                 .terminal = harness::Terminal{.columns = 40}});
        EXPECT_EQ(run.wait_exit(), 0);
        EXPECT_EQ(harness::read_file(report).substr(0, 20 + broken.size()),
                  "\r\n\r\nVornelix V1.00\r\n" + broken)
            << where.stdin_from_dev_null << where.stderr_to_dev_null;
    }

    // With no terminal anywhere W is 80: the line stays whole.
    harness::TempDir dir;
    dir.write("clip.avi", bytes);
    const harness::RunResult run = harness::run_program({"clip.avi"}, dir.path());
    EXPECT_NE(run.output.find("RIFF data = RIFF, Length = 1000 , Chunk = AVI \r\n"),
              std::string::npos);
}

}  // namespace
