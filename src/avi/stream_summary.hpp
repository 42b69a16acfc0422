// Each stream summed up: what its strl declares and what the movi lists
// hold of it, counted from the data chunks of every RIFF.
#pragma once

#include <cstdint>

#include "avi/fourcc.hpp"

namespace vornelix {

struct StreamSummary {
    std::uint64_t strh_offset = 0;
    bool has_strh = false;
    FourCC type{};     // strh fccType: vids, auds, txts, ...
    FourCC handler{};  // strh fccHandler
    std::uint32_t scale = 0, rate = 0, length = 0, sample_size = 0, suggested_buffer = 0;

    // From the strf: a bitmap's compression and size, or a wave format.
    bool has_format = false;
    FourCC compression{};
    std::int32_t width = 0, height = 0;
    std::uint16_t bit_count = 0;
    std::uint16_t format_tag = 0;  // for WAVEFORMATEXTENSIBLE, its SubFormat's
    bool extensible = false;
    std::uint16_t channels = 0, block_align = 0, bits_per_sample = 0;
    std::uint32_t samples_per_sec = 0;

    // Counted from the movi lists: chunks (a palette change is none), of them
    // the frames of a video stream, bytes, the largest chunk, and the first
    // RIFF's frames apart.
    std::uint64_t chunks = 0, frames = 0, first_riff_frames = 0, bytes = 0, largest = 0;
    // Key frames as the index flags them: the OpenDML index's where there is
    // one, else idx1's.
    std::uint64_t key_frames_idx1 = 0, key_frames_opendml = 0;
    bool in_opendml_index = false;

    bool is_video() const { return code_word(type) == code_word("vids"); }
    bool is_audio() const { return code_word(type) == code_word("auds"); }
    std::uint64_t key_frames() const {
        return in_opendml_index ? key_frames_opendml : key_frames_idx1;
    }
    // What dwLength counts, counted: a video's frames; an audio stream's
    // samples of dwSampleSize bytes, or its chunks when that is 0; else chunks.
    std::uint64_t counted_length() const;
    // Whether dwLength agrees with what was counted, in any reading the
    // format allows (an audio stream's blocks of nBlockAlign bytes too).
    bool length_agrees() const;
};

}  // namespace vornelix
