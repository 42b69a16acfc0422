// The text of `vornelix --check` in-process: every crafted file's finding in
// the compilers' form at its offset with its verdict, the stream lines, the
// manual's list of codes and its made-up example, which is the program's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "avi/finding_codes.hpp"
#include "check/check_text.hpp"
#include "check/stream_line.hpp"
#include "crafted_findings.hpp"
#include "string_sink.hpp"
#include "temp_dir.hpp"

namespace vornelix {
namespace {

// Runs the check inside the test process and compares its text, then tests the stream line's
// wording on its own. Tests that need a file build its bytes, write them to a temporary directory
// and pass the path to checked(), which returns the text together with the check's end. Two tests
// read the manual page, and one of them the README too, from the source tree, so a change of
// wording or of a code has to be made there as well. The stream line tests fill in summaries by
// hand and need no file.
struct Checked {
    CheckEnd end;
    std::string text;
};

Checked checked(const std::string& path) {
    StringSink sink;
    CheckEnd end;
    {
        // The inner block ends the buffer's life before the sink is read, so text handed on as
        // late as its destruction is still in the result.
        OutputBuffer out(sink);
        end = write_check_text(path, out);
    }
    return {end, sink.bytes()};
}

// GoogleTest takes only letters, digits and underscores in a parameter's name and wants each name
// once, so two crafted names must differ in more than their punctuation.
std::string test_name(const std::string& name) {
    std::string id;
    // The cast matters because isalnum is undefined for a negative char.
    for (char c : name) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
}

class CheckTextOfCraftedFile : public ::testing::TestWithParam<harness::CraftedFinding> {};

TEST_P(CheckTextOfCraftedFile, TellsItsFindingAndVerdict) {
    const harness::CraftedFinding& file = GetParam();
    harness::TempDir dir;
    const std::string path = dir.write("crafted.avi", file.bytes);
    const Checked run = checked(path);
    ASSERT_TRUE(run.end.read_whole);
    // An info finding is listed but leaves the file sound; a warning or an error does not.
    EXPECT_EQ(run.end.sound, file.severity == "info");
    const std::string line_start = path + ":" + std::to_string(file.offset) + ": " + file.severity + ": ";
    const std::string line_end = " [" + file.code + "]\n";
    bool found = false;
    std::istringstream lines(run.text);
    // Start and end must match on the same line; the message between them is not compared. getline
    // drops the newline, so it is put back for line_end.
    for (std::string line; std::getline(lines, line);)
        found = found || ((line + "\n").rfind(line_start, 0) == 0 &&
                          (line + "\n").ends_with(line_end));
    EXPECT_TRUE(found) << run.text;
    // The verdict is the last line: sound, or the counts.
    const std::string last = run.text.substr(run.text.rfind('\n', run.text.size() - 2) + 1);
    // Only the form of the counts is checked here, with errors before warnings; the numbers
    // themselves are left to the tests below.
    if (file.severity == "info")
        EXPECT_EQ(last, path + ": sound\n");
    else
        EXPECT_TRUE(last.starts_with(path + ": ") &&
                    std::regex_match(last.substr(path.size() + 2),
                                     std::regex("(\\d+ errors?|\\d+ warnings?|\\d+ errors?, \\d+ warnings?)\n")))
            << last;
}

// The outer param is GoogleTest's record of the test, the inner one the crafted file.
INSTANTIATE_TEST_SUITE_P(EveryCode, CheckTextOfCraftedFile,
                         ::testing::ValuesIn(harness::crafted_findings()),
                         [](const auto& param) { return test_name(param.param.name); });

TEST(CheckText, FindingsStandInOffsetOrderBetweenStreamsAndVerdict) {
    harness::crafted::Parts p;
    p.avih.total_frames = 999;
    // Offsets count from the movi's list type at 212 + 8 = 220, so 4 names the chunk at 224. Each
    // chunk takes 8 + 24 bytes, which puts the second at 256, offset 36. The entry's 38 misses it
    // and gives two findings: the chunk at 256 is not indexed, and the entry at 288 + 8 + 16 = 312
    // dangles.
    p.index = riff::idx1({{"00dc", 0x10, 4, 24}, {"00dc", 0x10, 38, 24}});
    harness::TempDir dir;
    const std::string path = dir.write("clip.avi", harness::crafted::build(p));
    // The error comes last because offset, not severity, sets the order. The stream lasts 2 / 15 =
    // 0.133 s.
    EXPECT_EQ(checked(path).text,
              path + ": stream 0: video 'DIB ' (uncompressed RGB) 4x2, 15/1 fps (15.000), 2 frames, 0.133 s\n" +
                  path + ":24: warning: the avih's dwTotalFrames is 999; the first RIFF holds 2 frames of stream 0 [frame-count-mismatch]\n" +
                  path + ":256: warning: 1 data chunk of the movi at offset 212 is named by no index [chunk-not-indexed]\n" +
                  path + ":312: error: 1 entry of the idx1 at offset 288 names no chunk of its id and length at its offset [index-entry-dangling]\n" +
                  path + ": 1 error, 2 warnings\n");
}

// Past the findings a file's lines hold, the rest are counted in one line,
// and the verdict counts them all.
TEST(CheckText, FindingsPastTheListedOnesAreCountedInOneLine) {
    harness::crafted::Parts p;
    // Two bytes are too few for a LIST's four-byte type, so each of these chunks adds one error.
    for (std::size_t i = 0; i < FileFindings::listed + 2; ++i) p.after += riff::chunk("LIST", "ab");
    harness::TempDir dir;
    const std::string path = dir.write("many.avi", harness::crafted::build(p));
    const Checked check = checked(path);
    EXPECT_TRUE(check.end.read_whole);
    EXPECT_FALSE(check.end.sound);
    std::istringstream lines(check.text);
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    ASSERT_EQ(all.size(), 1 + FileFindings::listed + 2);  // the stream, the findings, two closing lines
    EXPECT_EQ(all[all.size() - 2], path + ": 2 more findings are not listed");
    EXPECT_EQ(all.back(), path + ": " + std::to_string(FileFindings::listed + 2) + " errors");
}

// The made-up capture of the manual page and the README is that file's text.
TEST(CheckText, TheDocumentedCaptureIsTheProgramsText) {
    // The same parts as in the offset order test, so a change to them there has to be made here
    // and in both documents.
    harness::crafted::Parts p;
    p.avih.total_frames = 999;
    p.index = riff::idx1({{"00dc", 0x10, 4, 24}, {"00dc", 0x10, 38, 24}});
    harness::TempDir dir;
    dir.write("clip.avi", harness::crafted::build(p));
    const std::string cwd = std::filesystem::current_path().string();
    // Each line starts with the path as given, so the file is checked by its bare name from its
    // own directory. The working directory belongs to the whole process and is put back before
    // anything else runs.
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    const std::string text = checked("clip.avi").text;
    ASSERT_EQ(::chdir(cwd.c_str()), 0);
    // The page in roff: its dashes and quotes as roff writes them.
    std::string page_text;
    for (char c : text) {
        if (c == '-') page_text += "\\-";
        else if (c == '\'') page_text += "\\(aq";
        else page_text += c;
    }
    std::ifstream page(VORNELIX_SOURCE_DIR "/doc/vornelix.1");
    std::ifstream readme(VORNELIX_SOURCE_DIR "/README.md");
    const std::string page_bytes{std::istreambuf_iterator<char>(page), {}};
    const std::string readme_bytes{std::istreambuf_iterator<char>(readme), {}};
    // The markers on both sides make the capture match as a whole block, so an extra or missing
    // line fails. A page that cannot be opened reads as empty and fails too.
    EXPECT_NE(page_bytes.find(".EX\n" + page_text + ".EE\n"), std::string::npos) << page_text;
    EXPECT_NE(readme_bytes.find("```\n" + text + "```\n"), std::string::npos) << text;
}

// The manual's CHECKING A FILE section names every code with its severity.
TEST(CheckText, TheManualListsEveryCode) {
    std::ifstream page(VORNELIX_SOURCE_DIR "/doc/vornelix.1");
    const std::string bytes{std::istreambuf_iterator<char>(page), {}};
    // Walks the program's own table: a new code fails until the manual has it, while a code left
    // only in the manual goes unnoticed.
    for (const FindingCodeRow& row : finding_codes) {
        std::string roff;
        for (char c : row.name) roff += c == '-' ? std::string("\\-") : std::string(1, c);
        EXPECT_NE(bytes.find(".BR " + roff + " \" (" + std::string(name_of(row.severity)) + ")\""),
                  std::string::npos)
            << row.name;
    }
}

TEST(StreamLine, SumsUpEachKindOfStream) {
    StreamSummary video;
    video.type = {{'v', 'i', 'd', 's'}};
    video.handler = {{'M', 'J', 'P', 'G'}};
    video.has_format = true;
    video.compression = {{'M', 'J', 'P', 'G'}};
    video.width = 640;
    // A negative height marks a bitmap stored from the top down; the line shows 360 without the
    // sign.
    video.height = -360;
    video.scale = 1001;
    video.rate = 30000;
    video.length = 3600;
    video.frames = 3600;
    EXPECT_EQ(stream_line(video),
              "video MJPG (Motion JPEG) 640x360, 30000/1001 fps (29.970), 3600 frames, 120.120 s");
    // The length and the counted frames now differ, so both are told with their times: 999 * 1001
    // / 30000 = 33.333 and 50 * 1001 / 30000 = 1.668.
    video.length = 999;
    video.frames = 50;
    EXPECT_EQ(stream_line(video), "video MJPG (Motion JPEG) 640x360, 30000/1001 fps (29.970), "
                                  "999 frames (50 counted), 33.333 s (1.668 s counted)");
    // A blank handler: the bitmap's compression names the codec.
    video.handler = {{0, 0, 0, 0}};
    video.compression = {{'h', '2', '6', '4'}};
    // With a rate of 0 there is nothing to divide by, so the line leaves out both the fps and the
    // seconds.
    video.rate = 0;
    EXPECT_EQ(stream_line(video), "video h264 (H.264) 640x360, 999 frames (50 counted)");

    StreamSummary audio;
    audio.type = {{'a', 'u', 'd', 's'}};
    audio.has_format = true;
    audio.format_tag = 1;
    audio.samples_per_sec = 48000;
    audio.channels = 2;
    audio.bits_per_sample = 16;
    audio.block_align = 4;
    audio.scale = 1;
    audio.rate = 48000;
    audio.sample_size = 4;
    audio.length = 5765760;
    // Bytes divided by the sample size give the length again, so no counted time is added: 5765760
    // / 48000 = 120.120 s.
    audio.bytes = 5765760 * 4;
    audio.chunks = 3600;
    EXPECT_EQ(stream_line(audio), "audio 1 (PCM) 48000 Hz, 2 channels, 16 bits, 120.120 s");
    audio.extensible = true;
    audio.format_tag = 3;
    audio.channels = 1;
    EXPECT_EQ(stream_line(audio),
              "audio 3 (IEEE float, extensible) 48000 Hz, 1 channel, 16 bits, 120.120 s");
    // 0x1234 is 4660, a tag without a name here, so "extensible" stands alone in the brackets.
    audio.format_tag = 0x1234;
    // Four bytes are one sample, 1 / 48000 s, which rounds to 0.000 and differs from the length's
    // time.
    audio.bytes = 4;
    EXPECT_EQ(stream_line(audio),
              "audio 4660 (extensible) 48000 Hz, 1 channel, 16 bits, 120.120 s (0.000 s counted)");

    // A type other than video or audio is shown by its own code with its chunk count, here in the
    // singular.
    StreamSummary text;
    text.type = {{'t', 'x', 't', 's'}};
    text.chunks = 1;
    EXPECT_EQ(stream_line(text), "txts, 1 chunk");
}

TEST(StreamLine, DecimalsRoundToThousandths) {
    EXPECT_EQ(decimal_of(30000, 1001), "29.970");
    EXPECT_EQ(decimal_of(19995, 20000), "1.000");  // 0.99975 rounds up past the point
    EXPECT_EQ(decimal_of(1, 3), "0.333");
    EXPECT_EQ(decimal_of(2, 3), "0.667");
    // The product still fits in 64 bits, but a thousand times it does not, so the whole part must
    // not be reached by scaling the numerator to thousandths in 64 bits.
    EXPECT_EQ(decimal_of(0xFFFFFFFFull * 0xFFFFFFFFull, 1), "18446744065119617025.000");
}

}  // namespace
}  // namespace vornelix
