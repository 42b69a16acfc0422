// The findings walk on crafted files: each defect gives its code at the
// offset where it was put, whatever the reader's look limit; each reading the
// format allows gives none; and the summaries count what the movi holds.
#include <gtest/gtest.h>

#include <sstream>

#include "avi/finding_codes.hpp"
#include "avi/findings_walk.hpp"
#include "crafted_findings.hpp"
#include "string_reader.hpp"

namespace vornelix {
namespace {

// Small looks (as small as the largest header the walk reads at once) make
// every index and run of zeros cross a look's end; a large one
// takes whole files at once.
constexpr std::size_t look_limits[] = {64, 100, 256 * 1024};

FileCheck check_of(const std::string& bytes, std::size_t look_limit, bool moving_bytes = false) {
    harness::StringReader reader(bytes, look_limit, moving_bytes);
    FileCheck check;
    check_file(reader, check);
    return check;
}

std::string listed(const FileCheck& check) {
    std::ostringstream text;
    for (const Finding& f : check.findings.in_offset_order())
        text << f.offset << ": " << name_of(f.code) << ": " << f.text << "\n";
    return text.str();
}

class CraftedFindingTest : public ::testing::TestWithParam<harness::CraftedFinding> {};

TEST_P(CraftedFindingTest, GivesItsCodeAtItsOffset) {
    const harness::CraftedFinding& file = GetParam();
    for (std::size_t limit : look_limits) {
        const FileCheck check = check_of(file.bytes, limit);
        bool found = false;
        for (const Finding& finding : check.findings.in_offset_order())
            if (name_of(finding.code) == file.code) {
                EXPECT_EQ(finding.offset, file.offset) << listed(check);
                EXPECT_EQ(name_of(severity_of(finding.code)), file.severity);
                found = true;
                break;
            }
        EXPECT_TRUE(found) << "look limit " << limit << ", found:\n" << listed(check);
        EXPECT_EQ(check.findings.sound(), file.severity == "info") << listed(check);
    }
}

std::string test_name(const std::string& name) {
    std::string id;
    for (char c : name) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return id;
}

INSTANTIATE_TEST_SUITE_P(EveryCode, CraftedFindingTest,
                         ::testing::ValuesIn(harness::crafted_findings()),
                         [](const auto& param) { return test_name(param.param.name); });

// Every code of the table has a crafted file.
TEST(CraftedFindingTable, HasAFileForEveryCode) {
    const auto files = harness::crafted_findings();
    for (const FindingCodeRow& row : finding_codes) {
        const bool crafted = std::any_of(files.begin(), files.end(),
                                         [&](const auto& file) { return file.code == row.name; });
        EXPECT_TRUE(crafted) << row.name;
    }
}

class AcceptedReadingTest : public ::testing::TestWithParam<harness::AcceptedReading> {};

TEST_P(AcceptedReadingTest, FindsNothing) {
    for (std::size_t limit : look_limits) {
        const FileCheck check = check_of(GetParam().bytes, limit);
        EXPECT_EQ(check.findings.total(), 0u) << "look limit " << limit << ":\n" << listed(check);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryReading, AcceptedReadingTest,
                         ::testing::ValuesIn(harness::accepted_readings()),
                         [](const auto& param) { return test_name(param.param.name); });

// A look's bytes are good until the next look, which may move the file's
// window: the walk finds the same in a file whose every look moves its bytes.
// Short runs of zeros are looked at again as a whole window after the header
// that starts them.
TEST(FindingsWalk, KeepsNoLookAcrossTheNext) {
    using namespace harness::crafted;
    std::vector<std::string> files;
    for (const auto& file : harness::crafted_findings()) files.push_back(file.bytes);
    for (const std::string& zeros : {std::string(8, '\0'), std::string(12, '\0')}) {
        Parts in_riff;
        in_riff.after = zeros + chunk("JUNK", "abcd");
        files.push_back(build(in_riff));
        Parts in_movi;
        in_movi.movi_body = chunk("00dc", frame('\x40')) + zeros + chunk("00dc", frame('\x41'));
        files.push_back(build(in_movi));
    }
    for (std::size_t i = 0; i < files.size(); ++i)
        for (std::size_t limit : look_limits)
            EXPECT_EQ(listed(check_of(files[i], limit, true)), listed(check_of(files[i], limit)))
                << "file " << i << ", look limit " << limit;
}

TEST(FindingsWalk, CountsTheStreamsOfEveryMovi) {
    const FileCheck check = check_of(harness::accepted_readings()[2].bytes, 64);
    ASSERT_EQ(check.streams.size(), 2u);
    EXPECT_EQ(check.streams[0].frames, 2u);
    EXPECT_EQ(check.streams[0].key_frames(), 2u);
    EXPECT_EQ(check.streams[0].bytes, 48u);
    EXPECT_EQ(check.streams[1].chunks, 2u);
    EXPECT_EQ(check.streams[1].bytes, 48u);
    EXPECT_EQ(check.streams[1].format_tag, 1u);
    EXPECT_EQ(check.streams[1].channels, 2u);
}

// Codes told once per list sum up every chunk or entry: the first offset and
// how many.
TEST(FindingsWalk, TellsManyDanglingEntriesOnceWithTheirCount) {
    std::string index;
    for (int i = 0; i < 5000; ++i) index += riff::index_entry({"00dc", 0x10, 4 + 1000 * i, 24});
    harness::crafted::Parts p;
    p.index = riff::chunk("idx1", riff::index_entry({"00dc", 0x10, 4, 24}) + index);
    const std::string bytes = harness::crafted::build(p);
    const FileCheck check = check_of(bytes, 4096);
    EXPECT_EQ(check.findings.tally(FindingCode::index_entry_dangling).found, 1u) << listed(check);
    for (const Finding& f : check.findings.in_offset_order())
        if (f.code == FindingCode::index_entry_dangling) {
            EXPECT_EQ(f.count, 4999u);
            EXPECT_EQ(f.offset, harness::crafted::idx1_entry(bytes, 2));
        }
}

// Enough frames that the walk's record of them spans several of its blocks
// and marks: an index in file order, then one in reverse, name every frame.
TEST(FindingsWalk, HoldsEveryIndexEntryAgainstALargeMovi) {
    constexpr int frames = 600000;
    std::string movi, index, reversed;
    movi.reserve(frames * 10);
    for (int i = 0; i < frames; ++i) {
        // Frames of 0 to 299 bytes: each frame's record takes one to three bytes.
        const std::string frame(static_cast<std::size_t>(i % 300), 'f');
        index += riff::index_entry({"00dc", 0x10, 4 + static_cast<std::int64_t>(movi.size()),
                                    static_cast<std::int64_t>(frame.size())});
        movi += riff::chunk("00dc", frame);
    }
    for (std::size_t at = index.size(); at > 0; at -= 16) reversed += index.substr(at - 16, 16);
    for (const std::string* entries : {&index, &reversed}) {
        harness::crafted::Parts p;
        p.avih.total_frames = frames;
        p.strh.length = frames;
        p.movi_body = movi;
        p.index = riff::chunk("idx1", *entries);
        const FileCheck check = check_of(harness::crafted::build(p), 256 * 1024);
        EXPECT_EQ(check.findings.total(), 0u) << listed(check);
        EXPECT_EQ(check.streams[0].frames, static_cast<std::uint64_t>(frames));
    }
}

// A file of many faults keeps a bounded list, and its tallies exact.
TEST(FindingsWalk, HoldsABoundedListOfAFileOfManyFaults) {
    std::string after;
    for (int i = 0; i < 3000; ++i) after += riff::chunk("LIST", "ab");
    harness::crafted::Parts p;
    p.after = after;
    const FileCheck check = check_of(harness::crafted::build(p), 4096);
    EXPECT_EQ(check.findings.tally(FindingCode::list_too_short).found, 3000u);
    EXPECT_EQ(check.findings.in_offset_order().size(), FileFindings::listed);
    EXPECT_EQ(check.findings.not_listed(), 3000u - FileFindings::listed);
}

}  // namespace
}  // namespace vornelix
