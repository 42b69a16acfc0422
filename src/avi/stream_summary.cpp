#include "avi/stream_summary.hpp"

namespace vornelix {

std::uint64_t StreamSummary::counted_length() const {
    if (is_video()) return frames;
    if (is_audio() && sample_size > 0) return bytes / sample_size;
    return chunks;
}

bool StreamSummary::length_agrees() const {
    if (length == counted_length()) return true;
    if (!is_audio()) return false;
    // A last block cut short still counts as one in some writers' dwLength.
    const auto in_units = [this](std::uint64_t unit) {
        return unit > 0 && (length == bytes / unit || length == (bytes + unit - 1) / unit);
    };
    return length == chunks || in_units(sample_size) || in_units(block_align);
}

}  // namespace vornelix
