// Writes the fuzzer's seed corpus into a directory: the shipped two-frame
// sample, a fuller two-stream file and small files for the walk's edge cases,
// all from the fixture builder.
//   make_seed_corpus DIRECTORY
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "riff_builder.hpp"

namespace {

using riff::chunk;
using riff::concat;
using riff::file;
using riff::index_entry;
using riff::le32;
using riff::list;
using riff::palette_change;

// Gives each seed as a file name and the file's whole contents. main joins the name to the
// directory and opens it for a fresh write, so names must be distinct and hold no slash: a
// repeated name would replace the earlier seed.
std::vector<std::pair<std::string, std::string>> seeds() {
    const std::string sample = riff::two_frames_sample();
    // Four colours at four bytes each match the 16 bytes of colour table that "strf-colour-table"
    // passes with this header.
    riff::BitmapInfo paletted;
    paletted.bit_count = 8;
    paletted.colours_used = 4;
    riff::StreamHeader audio;
    audio.type = "auds";
    // The length is spelt out because a view made from the literal alone would end at its first
    // zero byte and be empty.
    audio.handler = std::string_view("\0\0\0\0", 4);
    // Several seeds pass a length that disagrees with the body: "index-past-end" gives 64 beside 8
    // bytes. "index-40" holds two 16-byte entries and 8 bytes more, so its end falls inside a
    // third entry. The literal "\x9b" "31m" is in two pieces because a hex escape takes in every
    // hex digit that follows, here the 3 and the 1.
    return {
        {"two-frames", sample},
        {"two-streams", riff::two_streams_sample()},
        {"empty", ""},
        {"riff-header-only", file("", "AVI ", 4)},
        {"seven-bytes-after-header", file(std::string("00db\x05\x00\x00", 7))},
        {"odd-length-chunk", file(chunk("01wb", "abc") + chunk("JUNK", "xy"))},
        {"odd-length-no-pad", file(chunk("00db", "abc", std::nullopt, false) + chunk("JUNK", ""))},
        {"case-variants", file(chunk("list", "abcd") + chunk("Avih", "") + chunk("RIFF", "1234"))},
        {"dropped-frame", file(chunk("00dc", "") + chunk("00db", std::string(24, '\x40')))},
        {"list-negative", file(list("hdrl", "", -4) + chunk("JUNK", "zz"))},
        {"list-zero", file(list("movi", "", 0))},
        {"overflow", file(chunk("JUNK", "", 2147483647))},
        {"negative-seek", file(chunk("00db", "", -100))},
        {"minus-eight", file(chunk("avih", "", -8))},
        {"control-ids", file(chunk(std::string("\0\r\n\t", 4), "") +
                             chunk(std::string("\x0b\x0c\x07\x1b", 4), "ab") +
                             chunk(std::string("\x1c\x1d\x1e\x1f", 4), "cd"))},
        {"escape-id", file(chunk(std::string("\x1b[2J", 4), "x") +
                           chunk(std::string("\x1b]0;", 4), "") + chunk("\x9b" "31m", ""))},
        {"palette-change", file(chunk("00pc", palette_change(200, 2, 0, std::string(8, '\x11'))) +
                                chunk("01pc", palette_change(255, 255, 65535, std::string(12, '\x11'))) +
                                chunk("00pc", palette_change(0, 0, 1)))},
        {"strf-colour-table",
         file(list("strl", riff::strh(audio) + riff::strf(paletted, std::string(16, '\x7f'))))},
        {"strf-short", file(chunk("strf", std::string(10, '\x01')))},
        {"index-40", file(chunk("idx1", concat({index_entry({"00db", 16, 4, 19200}),
                                                index_entry({"01db", 0, 36, 24}), "JUNK", le32(0)})))},
        {"index-negative", file(chunk("idx1", concat({"JUNK", le32(0)}), -1))},
        {"index-past-end", file(chunk("idx1", concat({"00db", le32(16)}), 64))},
        {"avih-only", file(riff::avih({}))},
        {"strh-only", file(riff::strh({}))},
    };
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seed_corpus DIRECTORY\n");
        return 2;
    }
    for (const auto& [name, bytes] : seeds()) {
        // The directory must exist already, since opening a stream creates only the file.
        std::ofstream out(std::string(argv[1]) + "/" + name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // A failed open leaves the stream failed too, so this test also catches a missing
        // directory. Seeds written before the failure stay.
        if (!out) {
            std::fprintf(stderr, "make_seed_corpus: cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
