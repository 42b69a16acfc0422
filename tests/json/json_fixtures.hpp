// Small AVI files that each show one thing the JSON document must get right,
// shared by the in-process tests and the tool that writes them for the
// Python checks.
#pragma once

#include <string>
#include <vector>

#include "riff_builder.hpp"

namespace harness {

struct JsonFixture {
    std::string name;
    std::string bytes;
};

inline std::string opendml_super_index() {
    // wLongsPerEntry 4, sub-type 0, AVI_INDEX_OF_INDEXES, 2 in use of room for 3.
    std::string body = riff::concat({riff::le16(4), std::string("\0\0", 2), riff::le32(2), "00dc",
                                     riff::le32(0), riff::le32(0), riff::le32(0)});
    body += riff::concat({riff::le32(0x12345678), riff::le32(0x1), riff::le32(200), riff::le32(3)});
    body += riff::concat({riff::le32(0x9abcdef0), riff::le32(0x2), riff::le32(120), riff::le32(2)});
    body += std::string(16, '\0');
    return riff::chunk("indx", body);
}

inline std::string opendml_standard_index() {
    // wLongsPerEntry 2, AVI_INDEX_OF_CHUNKS, 2 entries, base 2^32 + 8; the
    // second entry's top bit set: not a key frame.
    const std::string body =
        riff::concat({riff::le16(2), std::string("\0\x01", 2), riff::le32(2), "00dc",
                      riff::le32(8), riff::le32(1), riff::le32(0), riff::le32(12), riff::le32(24),
                      riff::le32(44), riff::le32(static_cast<std::int64_t>(0x80000000u | 24))});
    return riff::chunk("ix00", body);
}

inline std::string extensible_wave_format() {
    return riff::concat({riff::le16(0xFFFE), riff::le16(6), riff::le32(48000), riff::le32(576000),
                         riff::le16(12), riff::le16(16), riff::le16(22), riff::le16(16),
                         riff::le32(0x3F),
                         // KSDATAFORMAT_SUBTYPE_PCM
                         std::string("\x01\x00\x00\x00\x00\x00\x10\x00\x80\x00\x00\xaa\x00\x38\x9b\x71", 16)});
}

// A DVINFO whose fields are 1 to 8, in order.
inline std::string dv_info() {
    std::string info;
    for (int i = 1; i <= 8; ++i) info += riff::le32(i);
    return info;
}

inline std::string nested_lists(int depth) {
    std::string inner = riff::chunk("JUNK", "ab");
    for (int i = 0; i < depth; ++i) inner = riff::list("deep", inner);
    return riff::file(inner);
}

inline std::vector<JsonFixture> json_fixtures() {
    std::vector<JsonFixture> fixtures;
    // DV of type 1 (an iavs stream) and of type 2 (a dvsd bitmap header and
    // the DVINFO after it); headers that nothing decodes, one of them too
    // long to be shown; filler and frames, never read.
    fixtures.push_back(
        {"dv-and-unknown-headers",
         riff::file(riff::list("hdrl",
                               riff::list("strl", riff::strh({.type = "iavs", .handler = "dvsd"}) +
                                                      riff::chunk("strf", dv_info())) +
                                   riff::list("strl",
                                              riff::strh({.type = "vids", .handler = "dvsd"}) +
                                                  riff::chunk("strf", riff::strf_body({.compression = 0x64737664}) +
                                                                          dv_info()) +
                                                  riff::chunk("strd", "\x01\xab\xff") +
                                                  riff::chunk("JUNK", "ab")) +
                                   riff::chunk("abcd", std::string(257, 'x')) +
                                   riff::chunk("vedt", std::string("\x00\x7f", 2))) +
                    riff::list("movi", riff::chunk("00dc", "ab") + riff::chunk("ix00", "cd")))});
    fixtures.push_back({"two-frames", riff::two_frames_sample()});
    fixtures.push_back({"two-streams", riff::two_streams_sample()});
    // A frame whose size runs past its movi, then the RIFF's next chunk.
    fixtures.push_back(
        {"past-its-list",
         riff::file(riff::list("movi", riff::chunk("00db", "abcd", 100), 16) + riff::chunk("JUNK", "xy"))});
    // A chunk and its RIFF cut short by the file's end.
    fixtures.push_back({"past-the-file", riff::file(riff::chunk("JUNK", "abc", 1000), "AVI ", 2000)});
    fixtures.push_back({"nested-64", nested_lists(63)});
    fixtures.push_back({"nested-70", nested_lists(70)});
    // Headers too short for their fields, each followed by bytes that must
    // not be read as theirs.
    fixtures.push_back(
        {"short-headers",
         riff::file(riff::list("hdrl", riff::chunk("avih", riff::le32(1) + riff::le32(2)) +
                                           riff::chunk("JUNK", riff::le32(77)) +
                                           riff::list("strl", riff::chunk("strh", "vidsDIB " + riff::le32(5) + riff::le16(1) + riff::le16(2) + riff::le16(3)) +
                                                                  riff::chunk("strf", riff::le32(40) + riff::le32(4))) +
                                           riff::chunk("JUNK", riff::le32(88))))});
    // An odd size and its pad byte; a RIFF too short for its type; bytes
    // after the last chunk too few for a header.
    fixtures.push_back({"odd-pad-scrap", riff::file(riff::chunk("01wb", "odd") + riff::chunk("JUNK", "")) +
                                             riff::concat({"RIFF", riff::le32(2), "AV"}) + "\x01\x02\x03"});
    // OpenDML: the super index in the stream list, dmlh, a standard index,
    // the AVIX continuation with its own movi.
    fixtures.push_back(
        {"opendml",
         riff::file(riff::list("hdrl", riff::avih({}) +
                                           riff::list("strl", riff::strh({}) + riff::strf({}) + opendml_super_index()) +
                                           riff::list("odml", riff::chunk("dmlh", riff::le32(7) + std::string(8, '\0')))) +
                    riff::list("movi", riff::chunk("00dc", std::string(24, 'v')) + opendml_standard_index())) +
             riff::file(riff::list("movi", riff::chunk("00dc", std::string(24, 'w'))), "AVIX")});
    // Every kind of text: a stream name, INFO items valid and not valid
    // UTF-8, and an id of control bytes.
    riff::StreamHeader audio;
    audio.type = "auds";
    audio.handler = std::string_view("\0\0\0\0", 4);
    fixtures.push_back(
        {"texts-and-audio",
         riff::file(riff::list("hdrl", riff::avih({}) +
                                           riff::list("strl", riff::strh(audio) + riff::chunk("strf", extensible_wave_format()) +
                                                                  riff::chunk("strn", std::string("Surround\0", 9))) +
                                           riff::list("strl", riff::strh({.type = "txts"}) + riff::chunk("strf", "abcd"))) +
                    riff::list("INFO", riff::chunk("INAM", "T\xc3\xabst\0") + riff::chunk("ICMT", "caf\xe9\0") +
                                           riff::chunk(std::string("\x1b[2J", 4), "x")))});
    // Palette changes of 0 (all 256) and of more colours than the chunk holds;
    // an index with bytes past its last whole entry; vprp with its fields.
    std::string all_colours;
    for (int i = 0; i < 256; ++i) all_colours += std::string{static_cast<char>(i), 1, 2, 0};
    std::string vprp = riff::concat({riff::le32(0), riff::le32(1), riff::le32(25), riff::le32(640), riff::le32(480),
                                     riff::le32(0x00040003), riff::le32(640), riff::le32(480), riff::le32(2)});
    for (int field = 0; field < 2; ++field)
        for (int i = 0; i < 8; ++i) vprp += riff::le32(field * 100 + i);
    fixtures.push_back(
        {"palettes-and-indexes",
         riff::file(riff::list("hdrl", riff::chunk("vprp", vprp)) +
                    riff::list("movi", riff::chunk("00pc", riff::palette_change(0, 0, 0, all_colours)) +
                                           riff::chunk("01pc", riff::palette_change(16, 8, 0, std::string("\x01\x02\x03\x00", 4)))) +
                    riff::chunk("idx1", riff::index_entry({"00db", 0x10, 4, 8}) +
                                            riff::index_entry({"00db", 0, 20, 8}) + "tail"))});
    // A LIST the RIFF's end cuts, whose last child is odd-sized and ends with
    // the RIFF: the child's pad byte lies past both, the RIFF's own pad byte
    // after them; then a chunk after the RIFF.
    fixtures.push_back({"odd-child-at-the-riff-end",
                        riff::concat({"RIFF", riff::le32(27), "AVI ", "LIST", riff::le32(100), "movi",
                                      riff::chunk("01wb", "odd", std::nullopt, false), std::string(1, '\0'),
                                      riff::chunk("JUNK", "xy")})});
    // An 8-bit video format that names no colours: a palette of all 256.
    riff::BitmapInfo eight_bits;
    eight_bits.bit_count = 8;
    eight_bits.colours_used = 0;
    fixtures.push_back(
        {"eight-bit-palette",
         riff::file(riff::list("hdrl", riff::list("strl", riff::strh({}) +
                                                              riff::strf(eight_bits, std::string(1024, '\x11')))))});
    return fixtures;
}

}  // namespace harness
