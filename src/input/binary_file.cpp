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

void BinaryFile::read_slow(unsigned char* field, std::size_t n, const CallSite& where) {
    const std::size_t got = window_.read(field, n, offset_, where);
    if (static_cast<std::int64_t>(got) > largest_position_ - offset_)
        raise_error(error::bad_record_number, where);
    offset_ += static_cast<std::int64_t>(got);
    last_read_full_ = got == n;
    std::memset(field + got, 0, n - got);
}

}  // namespace vornelix
