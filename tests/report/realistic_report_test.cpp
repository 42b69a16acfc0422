#include <gtest/gtest.h>

#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

// Two video streams of 4x2 pixels: stream 0 with 8 bits and a 256-colour
// palette that changes once, stream 1 with 24 bits; filler before the frames,
// and an index of every frame and the palette change.
std::string two_streams_file() {
    std::string palette;
    for (int colour = 0; colour < 256; ++colour)
        palette += riff::concat({std::string(3, static_cast<char>(colour)), std::string(1, '\0')});

    const std::string hdrl = riff::list(
        "hdrl",
        riff::avih({.micro_sec_per_frame = 100000, .max_bytes_per_sec = 640, .flags = 0x910,
                    .streams = 2, .suggested_buffer_size = 32}) +
            riff::list("strl", riff::strh({.rate = 10, .suggested_buffer_size = 8}) +
                                   riff::strf({.bit_count = 8, .size_image = 8,
                                               .colours_used = 256, .colours_important = 16},
                                              palette)) +
            riff::list("strl", riff::strh({.rate = 10, .suggested_buffer_size = 24}) +
                                   riff::strf({})));

    struct Frame {
        std::string_view id;
        std::string body;
    };
    const Frame frames[] = {
        {"00db", std::string(8, '\x01')},
        {"01db", std::string(24, '\x02')},
        {"00pc", riff::palette_change(16, 2, 0, riff::concat({riff::le32(0x00FF0000),
                                                              riff::le32(0x0000FF00)}))},
        {"00db", std::string(8, '\x03')},
        {"01db", std::string(24, '\x04')},
    };
    // Offsets from the list type "movi", as writers store them.
    std::string movi_body, index_body;
    for (const Frame& frame : frames) {
        const bool is_palette_change = frame.id.substr(2) == "pc";
        index_body += riff::index_entry({frame.id, is_palette_change ? 0x100 : 0x10,
                                         static_cast<std::int64_t>(movi_body.size() + 4),
                                         static_cast<std::int64_t>(frame.body.size())});
        movi_body += riff::chunk(frame.id, frame.body);
    }
    return riff::file(hdrl + riff::chunk("JUNK", std::string(12, '\0')) +
                      riff::list("movi", movi_body) + riff::chunk("idx1", index_body));
}

// The whole report of a typical two-stream file, as the program writes it
// and as the engine writes it in-process.
TEST(RealisticReport, TwoStreamsWithPaletteByteForByte) {
    const harness::RunResult in_process = harness::report_of_bytes(two_streams_file());
    EXPECT_EQ(in_process.exit_status, 0);
    harness::expect_matches_expected(in_process.output, "Two-Streams.hdr");

    harness::TempDir dir;
    dir.write("two-streams.avi", two_streams_file());
    const harness::RunResult program = harness::run_program({"two-streams.avi"}, dir.path());
    EXPECT_EQ(program.exit_status, 0);
    harness::expect_matches_expected(program.output, "Two-Streams.hdr");
}

}  // namespace
