// The document of each fixture: the chunks nested with their offsets, the
// fields decoded, the faults marked and warned of; and every document one
// valid JSON line.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "json_check.hpp"
#include "json_fixtures.hpp"
#include "json_run.hpp"
#include "report_harness.hpp"
#include "temp_dir.hpp"

namespace {

// Gives a copy of the bytes of the fixture with this name, building the whole fixture list anew on
// each call. An unknown name fails the test but still returns, with an empty string, so the caller
// goes on with a file of no bytes.
std::string fixture(const std::string& name) {
    for (const harness::JsonFixture& f : harness::json_fixtures())
        if (f.name == name) return f.bytes;
    // ADD_FAILURE and not FAIL: gtest's fatal macros return without a value and compile only in
    // void functions.
    ADD_FAILURE() << "no fixture " << name;
    return {};
}

TEST(JsonDocument, ShippedSampleByteForByte) {
    // The sample goes in by its bare name and its directory apart, so the arguments hold no path
    // of the machine's own.
    const harness::RunResult run =
        harness::run_program({"--json", "2-Frames.AVI"}, std::string(VORNELIX_SOURCE_DIR) + "/examples");
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_EQ(run.error_output, "");
    // The whole output is compared, spacing, key order and the final line feed included, so a
    // wanted change of the format needs the expected file changed with it.
    EXPECT_EQ(run.output, harness::read_file(std::string(VORNELIX_SOURCE_DIR) +
                                             "/tests/expected/json/2-Frames.json"));
}

TEST(JsonDocument, EachFixtureShowsWhatItHolds) {
    struct Case {
        std::string fixture;
        std::vector<std::string> shown;  // each a piece of the document
    };
    const Case cases[] = {
        {"two-streams",
         {R"({"offset":164,"id":"strf","size":56,"fields":{"biSize":40,"biWidth":4,"biHeight":2,"biPlanes":1,"biBitCount":8,)",
          R"("biClrUsed":4,"biClrImportant":0},"palette_size":4})",
          // The odd-sized chunk's pad byte: the next chunk after it.
          R"({"offset":474,"id":"01wb","size":3}]},{"offset":486,"id":"idx1")",
          R"({"offset":426,"id":"00pc","size":12,"fields":{"bFirstEntry":1,"bNumEntries":2,"wFlags":0,"peNew":[{"peRed":64,"peGreen":48,"peBlue":32,"peFlags":16},)",
          R"({"dwChunkId":"00pc","dwFlags":256,"key_frame":false,"dwOffset":52,"dwSize":12})",
          // The fixture's second stream declares 2 frames of 1, and its index
          // leaves out the dropped frame and the sound.
          R"("warnings":[{"offset":240,"message":"the strh of stream 1 has dwLength 2; the file holds 1 frame of it","code":"stream-length-mismatch","severity":"warning","count":1},)"
          R"({"offset":466,"message":"2 data chunks of the movi at offset 366 are named by no index","code":"chunk-not-indexed","severity":"warning","count":2}],)",
          R"("verdict":"defects","size":542})"}},
        // Past its list: marked, and the walk goes on at the list's next chunk.
        {"past-its-list",
         {R"({"offset":24,"id":"00db","size":100,"missing":96}]},{"offset":36,"id":"JUNK","size":2}]})",
          R"({"offset":24,"message":"the chunk 00db (length 100) runs 96 bytes past the end of its LIST at offset 12","code":"chunk-past-parent","severity":"error","count":1,"bytes":96})"}},
        {"past-the-file",
         {R"({"offset":12,"id":"JUNK","size":1000,"missing":996}],"missing":1984}])",
          // Told once, at the outermost chunk, with how many run past.
          R"("warnings":[{"offset":0,"message":"the chunk RIFF (length 2000) runs past the end of the file, 1984 bytes missing; 2 chunks run past the end","code":"chunk-past-end","severity":"error","count":2,"bytes":1984}],)"}},
        {"nested-64", {R"({"offset":768,"id":"JUNK","size":2}]})", R"("warnings":[])"}},
        {"nested-70",
         {R"({"offset":756,"id":"LIST","size":98,"type":"deep","chunks":[{"offset":768,"id":"LIST","size":86,"type":"deep"}]})",
          R"("warnings":[{"offset":768,"message":"the LIST deep is nested deeper than 64 lists and is not entered","code":"nesting-too-deep","severity":"warning","count":1}])"}},
        // Fields only from inside their chunk: the JUNK behind each is not theirs.
        {"short-headers",
         {R"("fields":{"dwMicroSecPerFrame":1,"dwMaxBytesPerSec":2}},{"offset":40,"id":"JUNK")",
          R"("fields":{"fccType":"vids","fccHandler":"DIB ","dwFlags":5,"wPriority":1,"wLanguage":2}})",
          R"({"offset":90,"id":"strf","size":8,"fields":{"biSize":40,"biWidth":4}})",
          R"("warnings":[{"offset":24,"message":"the avih holds 8 bytes, fewer than its 56","code":"header-short","severity":"warning","count":1},)"
          R"({"offset":64,"message":"the strh holds 18 bytes, fewer than its 48","code":"header-short","severity":"warning","count":1},)"
          R"({"offset":90,"message":"the strf holds 8 bytes, fewer than the 40 of a BITMAPINFOHEADER","code":"format-short","severity":"warning","count":1}])"}},
        {"odd-pad-scrap",
         {R"({"offset":12,"id":"01wb","size":3},{"offset":24,"id":"JUNK","size":0}]},{"offset":32,"id":"RIFF","size":2}])",
          R"("warnings":[{"offset":32,"message":"the RIFF (length 2) is too short for its type","code":"list-too-short","severity":"error","count":1},)"
          R"({"offset":42,"message":"3 bytes after the last RIFF are not a RIFF","code":"trailing-data","severity":"warning","count":1,"bytes":3}],)"}},
        {"opendml",
         {R"({"offset":212,"id":"indx","size":72,"fields":{"wLongsPerEntry":4,"bIndexSubType":0,"bIndexType":0,"nEntriesInUse":2,"dwChunkId":"00dc"},)"
          R"("entries":[{"qwOffset":4600387192,"dwSize":200,"dwDuration":3},{"qwOffset":11186003696,"dwSize":120,"dwDuration":2}]})",
          R"({"offset":304,"id":"dmlh","size":12,"fields":{"dwTotalFrames":7}})",
          R"("qwBaseOffset":4294967304},"entries":[{"dwOffset":12,"dwSize":24,"key_frame":true},{"dwOffset":44,"dwSize":24,"key_frame":false}]})",
          R"({"offset":416,"id":"RIFF","size":48,"type":"AVIX","chunks":[{"offset":428,"id":"LIST","size":36,"type":"movi","chunks":[{"offset":440,"id":"00dc","size":24}]}]})"}},
        {"texts-and-audio",
         {R"("fields":{"wFormatTag":65534,"nChannels":6,"nSamplesPerSec":48000,"nAvgBytesPerSec":576000,"nBlockAlign":12,"wBitsPerSample":16,"cbSize":22,)"
          R"("wValidBitsPerSample":16,"dwChannelMask":63,"SubFormat":"00000001-0000-0010-8000-00aa00389b71"}})",
          R"({"offset":212,"id":"strn","size":9,"text":"Surround"})",
          // A stream type without a format of its own: by its bytes.
          R"({"offset":306,"id":"strf","size":4,"bytes":"61626364"}]})",
          "{\"offset\":330,\"id\":\"INAM\",\"size\":5,\"text\":\"T\xc3\xabst\"}",
          R"({"offset":344,"id":"ICMT","size":4,"text":"caf\u00e9"})",
          R"({"offset":356,"id":"\u001b[2J","size":1,"text":"x"})"}},
        {"palettes-and-indexes",
         {R"("nbFieldPerFrame":2,"FieldInfo":[{"CompressedBMHeight":0,"CompressedBMWidth":1,)",
          R"("VideoYValidStartLine":107}]}})",
          R"({"offset":144,"id":"00pc","size":1028,"fields":{"bFirstEntry":0,"bNumEntries":0,"wFlags":0,"peNew":[{"peRed":0,"peGreen":1,"peBlue":2,"peFlags":0},)",
          R"({"peRed":255,"peGreen":1,"peBlue":2,"peFlags":0}]}})",

          R"({"dwChunkId":"00db","dwFlags":0,"key_frame":false,"dwOffset":20,"dwSize":8}]})",
          // These warnings and no more: no other field is misread into one.
          // The index names frames the movi does not hold.
          R"("warnings":[{"offset":1180,"message":"the palette change promises 8 colours; its 8 bytes hold 1","code":"palette-change-short","severity":"warning","count":1},)"
          R"({"offset":1196,"message":"the idx1 ends with 4 bytes that make no whole entry","code":"index-cut","severity":"warning","count":1},)"
          R"({"offset":1204,"message":"2 entries of the idx1 at offset 1196 name no chunk of its id and length at its offset","code":"index-entry-dangling","severity":"error","count":2}],)"}},
        // The pad byte of the child lies past the list: counted once, as missing.
        {"odd-child-at-the-riff-end",
         {R"({"offset":0,"id":"RIFF","size":27,"type":"AVI ","chunks":[{"offset":12,"id":"LIST","size":100,"type":"movi",)"
          R"("chunks":[{"offset":24,"id":"01wb","size":3}],"missing":85}]},{"offset":36,"id":"JUNK","size":2}],)"
          R"("warnings":[{"offset":12,"message":"the chunk LIST (length 100) runs 85 bytes past the end of its RIFF at offset 0","code":"chunk-past-parent","severity":"error","count":1,"bytes":85})"}},
        {"dv-and-unknown-headers",
         {R"("id":"strf","size":32,"fields":{"dwDVAAuxSrc":1,"dwDVAAuxCtl":2,"dwDVAAuxSrc1":3,"dwDVAAuxCtl1":4,)"
          R"("dwDVVAuxSrc":5,"dwDVVAuxCtl":6,"dwDVReserved":[7,8]}})",
          R"("biCompression":"dvsd",)",
          R"("biClrImportant":0,"dwDVAAuxSrc":1,"dwDVAAuxCtl":2,"dwDVAAuxSrc1":3,"dwDVAAuxCtl1":4,)"
          R"("dwDVVAuxSrc":5,"dwDVVAuxCtl":6,"dwDVReserved":[7,8]},"palette_size":0})",
          R"("id":"strd","size":3,"bytes":"01abff"})",
          R"("id":"JUNK","size":2}]})",
          R"("id":"abcd","size":257},)",
          R"("id":"vedt","size":2,"bytes":"007f"}]})",
          R"("id":"00dc","size":2},{"offset":)",
          // An index beside the frames is decoded as one, never by its bytes.
          R"("id":"ix00","size":2}]})", R"("message":"the ix00 holds 2 bytes, fewer than the 24 of an index header","code":"header-short")"}},
        // Its colour table whole; no movi holds its 2 frames.
        {"eight-bit-palette",
         {R"("biClrUsed":0,"biClrImportant":0},"palette_size":256})",
          R"("warnings":[{"offset":36,"message":"the strh of stream 0 has dwLength 2; the file holds 0 frames of it","code":"stream-length-mismatch","severity":"warning","count":1}],)"}},
    };
    for (const Case& c : cases) {
        const harness::JsonRun run = harness::json_of_bytes(fixture(c.fixture));
        EXPECT_TRUE(run.end.read_whole) << c.fixture;
        EXPECT_EQ(harness::JsonCheck::fault_of_line(run.document), "") << c.fixture;
        for (const std::string& piece : c.shown)
            EXPECT_NE(run.document.find(piece), std::string::npos)
                << c.fixture << " lacks " << piece << "\nin " << run.document;
    }
}

// A text is given whole up to 64 KiB with no warning; a longer one is cut
// there and warned of.
TEST(JsonDocument, TextsUpToTheLongestAreWhole) {
    for (const std::size_t length : {std::size_t{65535}, std::size_t{65536}, std::size_t{65537}}) {
        SCOPED_TRACE(length);
        const std::string file =
            riff::file(riff::list("INFO", riff::chunk("ICMT", std::string(length, 't'))));
        const harness::JsonRun run = harness::json_of_bytes(file);
        EXPECT_NE(run.document.find("\"text\":\"" + std::string(std::min<std::size_t>(length, 65536), 't') + "\"}"),
                  std::string::npos);
        // A note of the document's own: the file is sound.
        const std::string warning =
            R"("warnings":[{"offset":24,"message":"the chunk 'ICMT' at offset 24 holds a text longer than )"
            R"(65536 bytes; its first 65536 are given","code":"text-cut","severity":"info","count":1}],"streams":[],"verdict":"sound")";
        EXPECT_NE(run.document.find(length > 65536 ? warning : R"("warnings":[])"), std::string::npos)
            << run.document.substr(run.document.size() - 300);
    }
}

// 256 colours of a palette change whose count is 0, and no more.
TEST(JsonDocument, PaletteChangeOfZeroIsAllColours) {
    // The 00pc has a count of 0 and a size of 1028: 4 bytes of header and 256 colours of 4 bytes.
    const harness::JsonRun run = harness::json_of_bytes(fixture("palettes-and-indexes"));
    std::size_t colours = 0;
    // The search assigns to at inside the condition; ++at then steps off the match just found,
    // without which the same one would be found forever. At npos the loop ends before the step.
    for (std::size_t at = 0; (at = run.document.find("\"peRed\":", at)) != std::string::npos; ++at)
        ++colours;
    // The 01pc promises 8 colours but holds one, and only the held one may be written.
    EXPECT_EQ(colours, 256u + 1u);  // and the one the 01pc holds
}

// Files past 4 GiB: offsets beyond 32 bits, positioned, not read.
TEST(JsonDocument, OffsetsPastFourGibibytes) {
    harness::TempDir dir;
    const std::string first = riff::file(riff::chunk("JUNK", "", 0xFFFFFFF0), "AVI ", 0xFFFFFFFC);
    const std::string second = riff::file(riff::list("movi", riff::chunk("00db", "abcd")), "AVIX");
    const std::string path = dir.write("large.avi", first);
    {
        // A sparse file: the JUNK's body is a hole.
        FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(fseeko(file, 0x100000004LL, SEEK_SET), 0);
        ASSERT_EQ(std::fwrite(second.data(), 1, second.size(), file), second.size());
        std::fclose(file);
    }
    const harness::RunResult run = harness::run_program({"--json", path});
    EXPECT_EQ(run.exit_status, 0);
    EXPECT_NE(run.output.find(R"({"offset":12,"id":"JUNK","size":4294967280}]},)"
                              R"({"offset":4294967300,"id":"RIFF","size":28,"type":"AVIX","chunks":[)"
                              R"({"offset":4294967312,"id":"LIST","size":16,"type":"movi","chunks":[)"
                              R"({"offset":4294967324,"id":"00db","size":4}]}]}],"warnings":[)"),
              std::string::npos)
        << run.output;
    // The walk beside reads the second RIFF's frame at its 64-bit offset: a
    // frame of a stream that no strl declares.
    EXPECT_NE(run.output.find(R"({"offset":4294967324,"message":"1 data chunk names a stream that has no strl, in the movi at offset 4294967312","code":"unknown-stream")"),
              std::string::npos);
    EXPECT_TRUE(run.output.ends_with(R"(,"streams":[],"verdict":"defects","size":4294967336})" "\n")) << run.output;
}

}  // namespace

namespace {

// A standard index whose entries are padded to a stride longer than a window
// of the reader: each entry's fields are read and the rest of its stride is
// stepped over. The last entry in use is cut by the chunk's end: only the
// whole ones are given.
TEST(JsonDocument, IndexEntriesOfAnyStride) {
    struct Case {
        std::uint16_t longs_per_entry;
        std::uint32_t in_use;
        std::size_t entries_held;  // whole strides in the chunk
        std::string shown;         // a piece of the document
        std::string warned;        // a finding of the index, if any
    };
    const std::string entries =
        R"("entries":[{"dwOffset":12,"dwSize":24,"key_frame":true},{"dwOffset":44,"dwSize":24,"key_frame":false}])";
    // The index stands alone in a RIFF: its entries name nothing, and only
    // the faults of the index itself are looked for here.
    const Case cases[] = {
        {2, 2, 2, entries + R"(}]}],"warnings":[)", ""},
        {20000, 2, 2, entries + R"(}]}],"warnings":[)", ""},
        {65535, 2, 2, entries + R"(}]}],"warnings":[)", ""},
        {20000, 3, 2, entries + R"(}]}],"warnings":[)",
         R"({"offset":12,"message":"the ix00 has nEntriesInUse 3; it holds 2 whole entries","code":"index-cut","severity":"warning","count":1})"},
        {1, 2, 2, R"("entries":[]}]}],"warnings":[)",
         R"({"offset":12,"message":"the ix00 has entries of 4 bytes (wLongsPerEntry), not the 8 its type needs","code":"index-stride","severity":"warning","count":1})"},
    };
    for (const Case& c : cases) {
        const std::size_t stride = std::size_t{c.longs_per_entry} * 4;
        std::string body = riff::concat({riff::le16(c.longs_per_entry), std::string("\0\x01", 2),
                                         riff::le32(c.in_use), "00dc", riff::le32(8), riff::le32(1),
                                         riff::le32(0)});
        const std::int64_t sizes[] = {24, static_cast<std::int64_t>(0x80000000u | 24)};
        const std::int64_t offsets[] = {12, 44};
        for (std::size_t i = 0; i < c.entries_held; ++i) {
            std::string entry = riff::le32(offsets[i % 2]) + riff::le32(sizes[i % 2]);
            entry.resize(std::max(stride, entry.size()), '\xEE');
            body += entry.substr(0, std::max<std::size_t>(stride, 4));
        }
        // A part of one more entry: not a whole stride.
        if (c.in_use > c.entries_held) body += std::string(stride / 2, '\xEE');
        const harness::JsonRun run = harness::json_of_bytes(riff::file(riff::chunk("ix00", body)));
        EXPECT_NE(run.document.find(c.shown), std::string::npos)
            << c.longs_per_entry << " longs, " << c.in_use << " in use:\n" << run.document.substr(0, 600);
        for (const char* code : {"index-cut", "index-stride"})
            EXPECT_EQ(run.document.find(std::string("\"code\":\"") + code + "\"") != std::string::npos,
                      c.warned.find(code) != std::string::npos)
                << run.document;
        if (!c.warned.empty()) {
            EXPECT_NE(run.document.find(c.warned), std::string::npos) << run.document;
        }
    }
}

}  // namespace
