// Frames, palette changes, the index and filler: what each prints and where
// the walk goes on afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fifo_input.hpp"
#include "input/file_name.hpp"
#include "report_harness.hpp"
#include "report_lines.hpp"
#include "riff_builder.hpp"

namespace {

using report_lines::expect_block;
using report_lines::expect_tail;
using report_lines::lines;

const std::string closing =
    lines({"Task complete.", "Suggested use VORNELIX filename.AVI > filename.HDR"});

using riff::index_entry;
using riff::palette_change;

// The three fields of a palette change; the entries after them are read and
// discarded, and the seek returns to the byte after the body.
TEST(PaletteChange, Fields) {
    struct Case {
        const char* name;
        std::string chunk;
        std::string expected;
    };
    const std::string next = lines({"", "CHUNK sig = JUNK, length =  4 "});
    const Case cases[] = {
        {"no entries", riff::chunk("00pc", palette_change(0, 0, 0)),
         lines({"CHUNK sig = 00pc, length =  4 ", "Change palette entry ---  0 ",
                "Entries to change ------  0 ", "Flags ------------------  0 "})},
        {"bytes 255 and flags 65535",
         riff::chunk("01pc", palette_change(255, 255, 65535, std::string(1020, '\x7F'))),
         lines({"CHUNK sig = 01pc, length =  1024 ", "Change palette entry ---  255 ",
                "Entries to change ------  255 ", "Flags ------------------ -1 "})},
        {"entry 200", riff::chunk("00pc", palette_change(200, 1, 1, riff::le32(0x00102030))),
         lines({"CHUNK sig = 00pc, length =  8 ", "Change palette entry ---  200 ",
                "Entries to change ------  1 ", "Flags ------------------  1 "})},
        {"body shorter than its entries", riff::chunk("00pc", palette_change(0, 3, 0)),
         lines({"CHUNK sig = 00pc, length =  4 ", "Change palette entry ---  0 ",
                "Entries to change ------  3 ", "Flags ------------------  0 "})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const harness::RunResult run =
            harness::report_of_bytes(riff::file(c.chunk + riff::chunk("JUNK", "abcd")));
        EXPECT_EQ(run.exit_status, 0);
        expect_block(run.output, c.expected + next);
    }
}

// On a device, where the seek does nothing, the walk goes on directly
// after the entries read: exactly as many 4-byte entries as the count says.
TEST(PaletteChange, EntriesReadByCount) {
    struct Case {
        int count;
        std::size_t entry_bytes;
    };
    for (const Case c : {Case{0, 0}, Case{1, 4}, Case{255, 1020}}) {
        SCOPED_TRACE(c.count);
        const std::string body = palette_change(0, c.count, 0, std::string(c.entry_bytes, '\x55'));
        const harness::RunResult run = report_lines::report_of_device(
            riff::file(riff::chunk("00pc", body) + riff::chunk("JUNK", "abcd")));
        EXPECT_EQ(run.exit_status, 0);
        expect_block(run.output, lines({"Flags ------------------  0 ", "",
                                        "CHUNK sig = JUNK, length =  4 ", "Stepping over JUNK !"}));
    }
}

std::string entry_lines(std::string_view id, std::string_view flags, std::string_view offset,
                        std::string_view length) {
    return lines({"Stream ID -------------- " + std::string(id),
                  "Stream data  ----------- " + std::string(flags),
                  "Stream offset ---------- " + std::string(offset),
                  "Stream length ---------- " + std::string(length), ""});
}

// The index prints floor(length / 16) entries and leaves the file where the
// last read ended: the rest of its body, or the body itself when the count is
// below 1, is read as the next chunk header.
TEST(Index, EntryCountAndWhereTheWalkGoesOn) {
    const std::string first = index_entry({"00db", 16, 4, 19200});
    const std::string second = index_entry({"01wb", 0, -2147483648LL, 1102});
    const std::string first_lines = entry_lines("00db", " 16 ", " 4 ", " 19200 ");
    const std::string second_lines = entry_lines("01wb", " 0 ", "-2147483648 ", " 1102 ");
    const std::string empty_junk = riff::chunk("JUNK", "");
    const std::string frame = riff::chunk("00db", "abcd");
    const std::string frame_line = "CHUNK sig = 00db, length =  4 ";
    struct Case {
        const char* name;
        std::string index;
        std::string expected;
    };
    const Case cases[] = {
        {"32: two entries", riff::chunk("idx1", first + second),
         lines({"CHUNK sig = idx1, length =  32 "}) + first_lines + second_lines +
             lines({"", frame_line})},
        {"40: two entries, eight bytes read as a header",
         riff::chunk("idx1", first + second + empty_junk),
         lines({"CHUNK sig = idx1, length =  40 "}) + first_lines + second_lines +
             lines({"", "CHUNK sig = JUNK, length =  0 ", "Stepping over JUNK !", "", frame_line})},
        {"0", riff::chunk("idx1", ""), lines({"CHUNK sig = idx1, length =  0 ", "", frame_line})},
        {"8", riff::chunk("idx1", empty_junk),
         lines({"CHUNK sig = idx1, length =  8 ", "", "CHUNK sig = JUNK, length =  0 ",
                "Stepping over JUNK !", "", frame_line})},
        {"15", riff::chunk("idx1", riff::chunk("JUNK", "1234567", std::nullopt, false)),
         lines({"CHUNK sig = idx1, length =  15 ", "", "CHUNK sig = JUNK, length =  7 ",
                "Stepping over JUNK !", "", frame_line})},
        {"-1", riff::chunk("idx1", riff::chunk("JUNK", "wxyz"), -1),
         lines({"CHUNK sig = idx1, length = -1 ", "", "CHUNK sig = JUNK, length =  4 ",
                "Stepping over JUNK !", "", frame_line})},
        {"-16", riff::chunk("idx1", riff::chunk("JUNK", "wxyz"), -16),
         lines({"CHUNK sig = idx1, length = -16 ", "", "CHUNK sig = JUNK, length =  4 "})},
        {"-17", riff::chunk("idx1", riff::chunk("JUNK", "wxyz"), -17),
         lines({"CHUNK sig = idx1, length = -17 ", "", "CHUNK sig = JUNK, length =  4 "})},
        {"most negative", riff::chunk("idx1", riff::chunk("JUNK", "wxyz"), -2147483648LL),
         lines({"CHUNK sig = idx1, length = -2147483648 ", "", "CHUNK sig = JUNK, length =  4 "})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const harness::RunResult run = harness::report_of_bytes(riff::file(c.index + frame));
        EXPECT_EQ(run.exit_status, 0);
        expect_block(run.output, c.expected);
    }
}

// An index entry the file does not hold whole ends the index and the walk:
// it is not printed, and the closing lines follow the last whole entry's
// blank line at once, whether the file is read from disk or down a pipe.
TEST(Index, EntryTheFileDoesNotHoldEndsTheWalk) {
    const std::string entry = index_entry({"00db", 16, 4, 24});
    const std::string entry_shown = entry_lines("00db", " 16 ", " 4 ", " 24 ");
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {"one whole entry of three", riff::file(riff::chunk("idx1", entry, 48)),
         lines({"CHUNK sig = idx1, length =  48 "}) + entry_shown + closing},
        {"cut 7 bytes into the third", riff::file(riff::chunk("idx1", entry + entry + entry.substr(0, 7), 48)),
         lines({"CHUNK sig = idx1, length =  48 "}) + entry_shown + entry_shown + closing},
        {"cut right after the second",
         riff::file(riff::chunk("idx1", entry + entry, 48)),
         lines({"CHUNK sig = idx1, length =  48 "}) + entry_shown + entry_shown + closing},
        {"84 bytes claiming 0x7FFFFF00", riff::index_past_the_file(),
         lines({"CHUNK sig = idx1, length =  2147483392 "}) + closing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool piped : {false, true}) {
            SCOPED_TRACE(piped ? "down a pipe" : "from a file");
            const harness::RunResult run = harness::report_of(
                piped ? harness::pipe_input(c.file) : harness::memory_input(c.file));
            EXPECT_EQ(run.exit_status, 0);
            expect_tail(run.output, c.expected);
        }
    }
}

// Frames and filler are noted and stepped over; an odd-length body is
// followed by its pad byte.
TEST(FrameAndFiller, NotedAndSteppedOver) {
    struct Case {
        const char* id;
        const char* body;
        const char* note;
    };
    const Case cases[] = {
        {"JUNK", "abc", "Stepping over JUNK !"},
        {"JUNK", "", "Stepping over JUNK !"},
        {"00db", "abcde", "Stepping over uncompressed image data"},
        {"01db", "a", "Stepping over uncompressed image data"},
        {"01db", "ab", "Stepping over uncompressed image data"},
    };
    for (const Case& c : cases) {
        const std::string body = c.body;
        SCOPED_TRACE(std::string(c.id) + " of length " + std::to_string(body.size()));
        const harness::RunResult run = harness::report_of_bytes(
            riff::file(riff::chunk(c.id, body) + riff::chunk("00pc", palette_change(7, 0, 0))));
        EXPECT_EQ(run.exit_status, 0);
        expect_block(run.output,
                     lines({"CHUNK sig = " + std::string(c.id) +
                                ", length =  " + std::to_string(body.size()) + " ",
                            c.note, "", "CHUNK sig = 00pc, length =  4 ",
                            "Change palette entry ---  7 "}));
    }
}

// A length of -8 seeks back to the chunk's own header: after the reporter's
// lines the walk ends normally, and nothing after the chunk is reported.
TEST(FrameAndFiller, LengthMinusEightEndsTheWalk) {
    struct Case {
        const char* id;
        std::string last_line;
    };
    const Case cases[] = {
        {"JUNK", "Stepping over JUNK !"},
        {"00db", "Stepping over uncompressed image data"},
        {"01db", "Stepping over uncompressed image data"},
        {"00pc", "Flags ------------------  25188 "},  // "db" of the next chunk's id
        {"avih", "AVI data CHUNK size ----  0 "},
        {"strh", "Extra data 2 -----------  0 "},
        {"strf", "Colours important ------  0 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string file = riff::file(riff::chunk("JUNK", "abcd") +
                                            riff::chunk(c.id, "", -8) + riff::chunk("01db", "z"));
        const harness::RunResult run = harness::report_of_bytes(file);
        EXPECT_EQ(run.exit_status, 0);
        expect_block(run.output, lines({"", "CHUNK sig = " + std::string(c.id) + ", length = -8 "}));
        expect_tail(run.output, lines({c.last_line}) + closing);
    }
}

// A seek before the first byte of the file is a run-time error, after the
// reporter's lines.
TEST(FrameAndFiller, SeekBeforeTheFileIsAnError) {
    const harness::RunResult run = harness::report_of_bytes(riff::file(riff::chunk("JUNK", "", -22)));
    EXPECT_EQ(run.exit_status, 63);
    expect_tail(harness::mask_location(run.output),
                lines({"CHUNK sig = JUNK, length = -22 ", "Stepping over JUNK !", "",
                       "Bad record number in line No line number in module VORNELIX at address ####:####"}));
}

// One reporter, one location: the ids that share a reporter fail a seek past
// their chunk at one failure location, from a file on disk and from a FIFO
// (read as a stream); reporters of their own keep locations of their own.
TEST(FrameAndFiller, SharedReportersFailTheirSeekAtOneLocation) {
    struct Case {
        const char* first;
        const char* second;
    };
    const Case cases[] = {{"00db", "01db"}, {"00pc", "01pc"}};
    // The failure location at the end of the report of a chunk whose seek
    // goes before the file's first byte (a palette change of no entries).
    const auto location_of = [](const char* id, bool fifo) {
        const std::string file = riff::file(riff::chunk(id, std::string(4, '\0'), -22) +
                                            riff::chunk("JUNK", "abcdefgh"));
        harness::TempDir dir;
        harness::RunResult run;
        if (fifo) {
            // Open for writing all along: the report's failure comes before
            // it would wait for more.
            harness::FifoInput input(dir, "FEED.AVI");
            input.feed(file);
            run = harness::report_of(
                vornelix::ReportInput{vornelix::file_name_from_tail(dir.path() + "/FEED.AVI")});
        } else {
            dir.write("FILE.AVI", file);
            run = harness::report_of(
                vornelix::ReportInput{vornelix::file_name_from_tail(dir.path() + "/FILE.AVI")});
        }
        EXPECT_EQ(run.exit_status, 63) << id << (fifo ? " from a FIFO" : " from a file");
        const std::size_t end = run.output.rfind(" at address ");
        return end == std::string::npos ? std::string() : run.output.substr(end + 12, 9);
    };
    for (const bool fifo : {false, true}) {
        SCOPED_TRACE(fifo ? "FIFO" : "file");
        std::vector<std::string> locations;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.first);
            const std::string first = location_of(c.first, fifo);
            EXPECT_EQ(first.size(), 9u);
            EXPECT_EQ(location_of(c.second, fifo), first);
            locations.push_back(first);
        }
        EXPECT_NE(locations[0], locations[1]);
        EXPECT_NE(location_of("JUNK", fifo), locations[0]);
    }
}

// Only "00db", "01db", "00pc" and "01pc" are claimed among the stream chunks,
// exactly as spelled; every other id is unknown and stepped over.
TEST(ChunkIds, StreamChunksClaimedExactly) {
    struct Case {
        const char* id;
        const char* first_line;
    };
    const Case cases[] = {
        {"00db", "Stepping over uncompressed image data"},
        {"01db", "Stepping over uncompressed image data"},
        {"00pc", "Change palette entry ---  0 "},
        {"01pc", "Change palette entry ---  0 "},
        {"00dc", "Unknown CHUNK type"},
        {"01wb", "Unknown CHUNK type"},
        {"02db", "Unknown CHUNK type"},
        {"00DB", "Unknown CHUNK type"},
        {"02pc", "Unknown CHUNK type"},
        {"00PC", "Unknown CHUNK type"},
        {"Idx1", "Unknown CHUNK type"},
        {"junk", "Unknown CHUNK type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string file =
            riff::file(riff::chunk(c.id, std::string(4, '\0')) + riff::chunk("JUNK", "abcd"));
        const harness::RunResult run = harness::report_of_bytes(file);
        EXPECT_EQ(run.exit_status, 0);
        expect_block(run.output, lines({"CHUNK sig = " + std::string(c.id) + ", length =  4 ",
                                        c.first_line}));
        expect_block(run.output, lines({"", "CHUNK sig = JUNK, length =  4 ", "Stepping over JUNK !"}));
    }
}

}  // namespace
