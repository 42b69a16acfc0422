#include "input/binary_file.hpp"

#include <cstring>
#include <limits>
#include <utility>

#include "core/run_time_error.hpp"

namespace vornelix {

BinaryFile::BinaryFile(ByteWindow&& window) : window_(std::move(window)) {
    // A file larger than a LONG counts is walked with 64-bit positions to its
    // end (captures continued in AVIX lists run to many GiB).
    if (window_.size_at_open() > largest_long_position)
        largest_position_ = std::numeric_limits<std::int64_t>::max();
}

void BinaryFile::raise_not_open(CallSite where) {
    raise_error(error::bad_file_name_or_number, where);
}

void BinaryFile::raise_bad_position(CallSite where) {
    raise_error(error::bad_record_number, where);
}

bool BinaryFile::reaches_past_long(bool body_read, CallSite where) {
    require_open(where);
    if (!may_reach_past_long()) return false;
    const bool reached = window_.reaches(largest_long_position, body_read ? offset_ : largest_long_position,
                                         body_read ? largest_hold : 0, where);
    if (reached) largest_position_ = std::numeric_limits<std::int64_t>::max();
    return reached;
}

void BinaryFile::read_slow(unsigned char* field, std::size_t n, const CallSite& where) {
    const std::size_t got = window_.read(field, n, offset_, where);
    if (static_cast<std::int64_t>(got) > largest_position_ - offset_) {
        // A stream that gives bytes past a LONG's reach carries a larger file.
        if (!may_reach_past_long()) raise_error(error::bad_record_number, where);
        largest_position_ = std::numeric_limits<std::int64_t>::max();
    }
    offset_ += static_cast<std::int64_t>(got);
    last_read_full_ = got == n;
    std::memset(field + got, 0, n - got);
}

}  // namespace vornelix
