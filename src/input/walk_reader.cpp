#include "input/walk_reader.hpp"

#include <algorithm>

namespace vornelix {

std::size_t WalkReader::fill(std::size_t n, const CallSite& where) {
    const std::size_t held = window_.hold(offset_, n, where);
    if (held < n) ended_ = true;
    return held;
}

std::uint64_t WalkReader::skip_past_window(std::uint64_t n, const CallSite& where) {
    const auto to = static_cast<std::int64_t>(static_cast<std::uint64_t>(offset_) + n);
    std::int64_t reached;
    if (window_.kind() == InputKind::regular_file) {
        // A regular file is positioned; what it does not hold is missing.
        const std::int64_t size = window_.size_at_open();
        reached = size < 0 ? to : std::max(offset_, std::min(to, size));
    } else {
        // A device's bytes are read and dropped; what the last read holds past
        // them stays for the next look.
        reached = ended_ ? offset_ + static_cast<std::int64_t>(window_.held_from(offset_))
                         : window_.drop_to(to, where);
    }
    if (reached < to) ended_ = true;
    const auto stepped = static_cast<std::uint64_t>(reached - offset_);
    offset_ = reached;
    return stepped;
}

}  // namespace vornelix
