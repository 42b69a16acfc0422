// Hostile files made from sound ones: every truncation, fixed-seed byte
// changes, every chunk's length field set to the values at the walk's limits,
// and every chunk's id set to control bytes.
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "core/run_time_error.hpp"
#include "input/binary_file.hpp"
#include "report/chunk_position.hpp"
#include "riff_builder.hpp"

namespace harness {

struct HostileInput {
    std::string name;  // what was done to which file, for the failure message
    std::string bytes;
};

// Test failures name the input rather than dump its bytes.
inline void PrintTo(const HostileInput& input, std::ostream* out) { *out << input.name; }

// A fuller sound file than the shipped sample: two streams, a colour table, a
// palette change for each stream, filler, an odd-length chunk with its pad
// byte, a dropped frame and an index of the frames.
inline std::string two_streams_sample() {
    riff::BitmapInfo paletted;
    paletted.bit_count = 8;
    paletted.size_image = 8;
    paletted.colours_used = 4;
    const std::string palette = riff::concat({riff::le32(0x000000), riff::le32(0xFF0000),
                                              riff::le32(0x00FF00), riff::le32(0x0000FF)});
    const std::string hdrl = riff::list(
        "hdrl", riff::avih({.streams = 2}) +
                    riff::list("strl", riff::strh({}) + riff::strf(paletted, palette)) +
                    riff::list("strl", riff::strh({}) + riff::strf({})));
    const std::string change = riff::concat({"\x01\x02", riff::le16(0), riff::le32(0x10203040),
                                             riff::le32(0x50607080)});
    const std::string movi = riff::list(
        "movi", riff::chunk("00db", std::string(8, '\x01')) + riff::chunk("01db", std::string(24, '\x02')) +
                    riff::chunk("00pc", change) + riff::chunk("01pc", change) +
                    riff::chunk("00dc", "") + riff::chunk("01wb", "odd"));
    const std::string index = riff::idx1({{"00db", 0x10, 4, 8},
                                          {"01db", 0x10, 20, 24},
                                          {"00pc", 0x100, 52, 12}});
    return riff::file(hdrl + riff::chunk("JUNK", std::string(6, '\0')) + movi + index);
}

// Where each chunk's length field stands, as the walk meets the chunks: the
// RIFF header's, then every chunk header's (a LIST is entered; any other chunk
// is stepped over with its pad byte, as far as the walk goes on).
inline std::vector<std::size_t> length_field_offsets(const std::string& file) {
    std::vector<std::size_t> offsets{4};
    std::int64_t at = 12;
    while (at + 8 <= static_cast<std::int64_t>(file.size())) {
        const auto header = static_cast<std::size_t>(at);
        offsets.push_back(header + 4);
        if (file.compare(header, 4, "LIST") == 0) {
            at += 12;
            continue;
        }
        const auto length = static_cast<std::int32_t>(
            static_cast<std::uint32_t>(static_cast<unsigned char>(file[header + 4])) |
            static_cast<std::uint32_t>(static_cast<unsigned char>(file[header + 5])) << 8 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(file[header + 6])) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(file[header + 7])) << 24);
        std::int64_t next;
        try {
            next = vornelix::next_chunk_position(at + 8, length,
                                                 vornelix::BinaryFile::largest_long_position) -
                   1;
        } catch (const vornelix::RunTimeError&) {
            break;  // the walk ends there with error 6
        }
        if (vornelix::steps_back(next, at)) break;
        at = next;
    }
    return offsets;
}

inline constexpr std::int64_t hostile_lengths[] = {0,  1,  7,   8,          -1,         -7,
                                                   -8, -9, -16, 2147483647, -2147483648};

// Ids that would drive a terminal if written raw (clear the screen, set the
// window title, a one-byte control sequence introducer, reset the terminal),
// and ids of the control bytes that the console acts on itself.
inline const std::string hostile_ids[] = {
    std::string("\x1b[2J", 4),       std::string("\x1b]0;", 4),
    std::string("\x9b" "31m", 4),    std::string("\x1b" "c\x07\x1b", 4),
    std::string("\t\x1c\x1d\t", 4), std::string("\x1e\x1f\x0b\x0c", 4)};

inline std::vector<HostileInput> hostile_inputs(const std::string& label, const std::string& file) {
    std::vector<HostileInput> inputs;
    for (std::size_t size = 0; size < file.size(); ++size)
        inputs.push_back({label + " cut to " + std::to_string(size) + " bytes", file.substr(0, size)});

    for (std::size_t offset : length_field_offsets(file)) {
        for (std::int64_t length : hostile_lengths) {
            std::string bytes = file;
            bytes.replace(offset, 4, riff::le32(length));
            inputs.push_back({label + " length at " + std::to_string(offset) + " set to " +
                                  std::to_string(length),
                              bytes});
        }
        // The id stands before the length (the RIFF signature before its length).
        for (std::size_t i = 0; i < std::size(hostile_ids); ++i) {
            std::string bytes = file;
            bytes.replace(offset - 4, 4, hostile_ids[i]);
            inputs.push_back({label + " id at " + std::to_string(offset - 4) +
                                  " set to control id " + std::to_string(i),
                              bytes});
        }
    }

    // The same changes on every run: one to four bytes, each a flipped bit or
    // a new value.
    std::mt19937 random(20261222);
    for (int change = 0; change < 300; ++change) {
        std::string bytes = file;
        std::string what;
        const int count = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < count; ++i) {
            const std::size_t at = random() % bytes.size();
            const bool flip = random() % 2 == 0;
            const auto value = static_cast<unsigned char>(random());
            bytes[at] = static_cast<char>(flip ? bytes[at] ^ (1u << (value % 8)) : value);
            what += " " + std::to_string(at);
        }
        inputs.push_back({label + " bytes changed at" + what, bytes});
    }
    return inputs;
}

}  // namespace harness
