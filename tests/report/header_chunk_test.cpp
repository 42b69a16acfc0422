// The main header, stream headers and stream formats: flag notes, signed
// values, the colour table stepped over, short and long bodies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report_harness.hpp"
#include "report_lines.hpp"
#include "riff_builder.hpp"

namespace {

using report_lines::expect_block;
using report_lines::lines;

struct LinesCase {
    const char* name;
    std::string file;
    std::vector<std::string> blocks;  // each a run of whole lines the report holds
};

void run_cases(const std::vector<LinesCase>& cases) {
    for (const LinesCase& c : cases) {
        SCOPED_TRACE(c.name);
        const harness::RunResult run = harness::report_of_bytes(c.file);
        EXPECT_EQ(run.exit_status, 0);
        for (const std::string& block : c.blocks) expect_block(run.output, block);
    }
}

std::string main_header_file(std::int64_t flags) {
    return riff::file(riff::avih({.flags = flags}));
}

// The notes follow the flags line in the order of their bits; other bits,
// the sign bit among them, print nothing.
TEST(MainHeader, FlagNotes) {
    const std::string after_notes = "Number of frames -------  2 ";
    run_cases({
        {"2320: index and interleaved",
         main_header_file(2320),
         {lines({"Reserved ---------------  0 ", "Flags ------------------ H910", "  AVI has index",
                 "  Interleaved", after_notes})}},
        {"0: no note", main_header_file(0), {lines({"Flags ------------------ H0", after_notes})}},
        {"-1: every note",
         main_header_file(-1),
         {lines({"Flags ------------------ HFFFFFFFF", "  AVI has index", "  Use AVI index",
                 "  Interleaved", "  AVI is capture file", "  AVI is Copyrighted", after_notes})}},
        {"use index", main_header_file(0x20),
         {lines({"Flags ------------------ H20", "  Use AVI index", after_notes})}},
        {"capture file", main_header_file(0x10000),
         {lines({"Flags ------------------ H10000", "  AVI is capture file", after_notes})}},
        {"copyrighted", main_header_file(0x20000),
         {lines({"Flags ------------------ H20000", "  AVI is Copyrighted", after_notes})}},
        {"every other bit", main_header_file(~std::int64_t{0x30130}),
         {lines({"Flags ------------------ HFFFCFECF", after_notes})}},
    });
}

// A stream header's flags get no notes, whatever their bits.
TEST(StreamHeader, FlagsWithoutNotes) {
    run_cases({
        {"stream flags -1", riff::file(riff::strh({.flags = -1})),
         {lines({"Handler ---------------- DIB ", "Flags ------------------ HFFFFFFFF",
                 "Reserved ---------------  0 "})}},
    });
}

// Four-byte values of 2^31 and more, and two-byte values of 2^15 and more,
// print as negative numbers; "Time delay between frames" has no blank before
// the sign.
TEST(HeaderValues, HighValuesPrintNegative) {
    run_cases({
        {"main header",
         riff::file(riff::avih({.micro_sec_per_frame = 0x80000000, .total_frames = 3000000000,
                                .width = 0xFFFFFFFF})),
         {lines({"Time delay between frames-2147483648 "}),
          lines({"Number of frames ------- -1294967296 "}),
          lines({"Video width (Pixels) --- -1 "})}},
        {"stream header",
         riff::file(riff::strh({.flags = 0x80000000, .rate = 4294967295})),
         {lines({"Flags ------------------ H80000000"}), lines({"Rate ------------------- -1 "})}},
        {"stream format", riff::file(riff::strf({.planes = 0xFFFF, .bit_count = 0x8000})),
         {lines({"Planes ----------------- -1 ", "Bits Per Pixel --------- -32768 "})}},
        {"compression code as a number",
         riff::file(riff::strf({.compression = 0x64697663 /* "cvid" */})),
         {lines({"Compression type -------  1684633187 "})}},
    });
}

// A body longer than the reporter reads: the rest is stepped over.
TEST(StreamHeader, SixtyFourByteBodyPrintsFiftySix) {
    const std::string strh64 =
        riff::chunk("strh", riff::strh({.frame_right_bottom = 0x00180020}).substr(8) +
                                riff::le32(777) + riff::le32(888));
    run_cases({
        {"64-byte strh", riff::file(strh64 + riff::chunk("JUNK", "abcd")),
         {lines({"CHUNK sig = strh, length =  64 ", "Type ------------------- vids"}),
          lines({"Extra data 2 -----------  1572896 ", "", "CHUNK sig = JUNK, length =  4 ",
                 "Stepping over JUNK !"})}},
    });
}

// An audio stream's format (16 bytes) is read as a 40-byte image header: the
// reads run on into the next chunk, its "Colours used" of 2 steps over two
// more entries, and the seek goes back to the chunk after the format.
TEST(StreamFormat, ShortAudioFormatReadsOn) {
    const std::string wave_format = riff::concat({riff::le16(1), riff::le16(1), riff::le32(8000),
                                                  riff::le32(8000), riff::le16(1), riff::le16(8)});
    const std::string junk = riff::chunk(
        "JUNK", riff::concat({riff::le32(11), riff::le32(22), riff::le32(2), riff::le32(33)}));
    const std::string file =
        riff::file(riff::chunk("strf", wave_format) + junk + riff::chunk("00db", "frame!"));
    run_cases({
        {"16-byte audio strf", file,
         {lines({"CHUNK sig = strf, length =  16 ", "Header size ------------  65537 ",
                 "Image width ------------  8000 ", "Image hight ------------  8000 ",
                 "Planes -----------------  1 ", "Bits Per Pixel ---------  8 ",
                 "Compression type -------  1263424842 ",  // "JUNK"
                 "Image size in bytes ----  16 ", "X pels per meter -------  11 ",
                 "Y pels per meter -------  22 ", "Colours used -----------  2 ",
                 "Colours important ------  33 ", "", "CHUNK sig = JUNK, length =  16 ",
                 "Stepping over JUNK !", "", "CHUNK sig = 00db, length =  6 "})}},
    });
}

// The colour table: a count of 1 to 256 entries is read and discarded, any
// other count reads none. The format's body holds no table here, so what
// follows it shows whether the entries were read: on a device, where the
// seek does nothing, the walk goes on after the entries read; in a file the
// seek always returns to the byte after the body.
TEST(StreamFormat, ColourTableSkip) {
    // 1024 bytes: the size of a full colour table, laid out as a chunk.
    const std::string table_sized = riff::chunk("XPAL", std::string(1016, '\0'));
    const auto file_with = [&](std::int64_t colours) {
        return riff::file(riff::strf({.bit_count = 8, .colours_used = colours}) + table_sized +
                          riff::chunk("JUNK", "abcd"));
    };
    struct Case {
        std::int64_t colours;
        const char* colours_line;
        bool table_read;
    };
    const Case cases[] = {
        {0, "Colours used -----------  0 ", false},
        {256, "Colours used -----------  256 ", true},
        {257, "Colours used -----------  257 ", false},
        {-1, "Colours used ----------- -1 ", false},
    };
    const std::string read_table = lines({"", "CHUNK sig = JUNK, length =  4 "});
    const std::string table_unread = lines({"", "CHUNK sig = XPAL, length =  1016 "});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours_line);
        const std::string head = lines({c.colours_line, "Colours important ------  0 "});

        const harness::RunResult in_order = report_lines::report_of_device(file_with(c.colours));
        EXPECT_EQ(in_order.exit_status, 0);
        expect_block(in_order.output, head + (c.table_read ? read_table : table_unread));

        const harness::RunResult in_file = harness::report_of_bytes(file_with(c.colours));
        EXPECT_EQ(in_file.exit_status, 0);
        expect_block(in_file.output, head + table_unread);
        expect_block(in_file.output, lines({"Unknown CHUNK type"}) + read_table);
    }
}

}  // namespace
