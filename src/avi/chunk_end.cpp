/*
 * Sums body, pad byte and final step in turn, each result feeding the next; a negative odd length
 * also takes a pad byte, as -3 & 1 is 1.
 */
#include "avi/chunk_end.hpp"

#include "core/run_time_error.hpp"

namespace vornelix {

std::int64_t next_chunk_position_by_additions(std::int64_t body_offset, std::int32_t length,
                                              std::int64_t largest, const AdditionSites& sites) {
    const std::int64_t end_of_body = checked_add(body_offset, length, largest, sites.body_end);
    const std::int64_t end_of_pad = checked_add(end_of_body, length & 1, largest, sites.pad_byte);
    return checked_add(end_of_pad, 1, largest, sites.next_byte);
}

}  // namespace vornelix
