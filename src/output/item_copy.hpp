// The copy of one report item into the output's storage.
#pragma once

#include <cstddef>
#include <cstring>

#include "core/file_fields.hpp"

namespace vornelix {

namespace item_copy_detail {

// n bytes, W <= n <= 2W: the first W and the last W.
template <std::size_t W>
inline void copy_overlapping(char* to, const char* from, std::size_t n) {
    char head[W], tail[W];
    std::memcpy(head, from, W);
    std::memcpy(tail, from + n - W, W);
    std::memcpy(to, head, W);
    std::memcpy(to + n - W, tail, W);
}

}  // namespace item_copy_detail

// A report item's bytes: rarely more than a few dozen, so copied by words
// rather than by a call.
inline void copy_item(char* to, Text bytes) {
    const char* from = bytes.data();
    const std::size_t n = bytes.size();
    if (n > 64) return static_cast<void>(std::memcpy(to, from, n));
    if (n >= 16) {
        // Blocks of 16, the last one ending with the item (over the one
        // before it): a label's blocks are copied straight from its text.
        for (std::size_t at = 0; at + 16 < n; at += 16) std::memcpy(to + at, from + at, 16);
        return static_cast<void>(std::memcpy(to + n - 16, from + n - 16, 16));
    }
    if (n >= 8) return item_copy_detail::copy_overlapping<8>(to, from, n);
    if (n >= 4) return item_copy_detail::copy_overlapping<4>(to, from, n);
    for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace vornelix
