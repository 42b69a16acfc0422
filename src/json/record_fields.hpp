// A fixed record's fields as the document shows them: each under its name in
// the record's table (avi/records.hpp), rendered by its kind.
#pragma once

#include <cstddef>
#include <cstdint>

#include "avi/little_endian.hpp"
#include "avi/record_layout.hpp"
#include "core/file_fields.hpp"
#include "json/json_writer.hpp"

namespace vornelix {

// The field, read at `at`, as a member of the open object.
void write_field(JsonWriter& json, const RecordField& field, const char* at);

// Writes each field that `bytes` holds whole, in the record's order; gives
// how many bytes they took. A record shorter than its fields is the
// findings' to tell.
template <std::size_t N>
std::size_t write_fields(JsonWriter& json, Text bytes, const RecordLayout<N>& record) {
    std::size_t at = 0;
    for (const RecordField& field : record) {
        if (bytes.size() < field.end()) break;
        write_field(json, field, bytes.data() + field.offset);
        at = field.end();
    }
    return at;
}

// A field of a record held whole in `bytes`, as an unsigned number.
inline std::uint64_t value_at(Text bytes, const RecordField& field) {
    return little_endian(bytes.data() + field.offset, field.width());
}
inline std::uint64_t value_at(const char* record, const RecordField& field) {
    return little_endian(record + field.offset, field.width());
}

}  // namespace vornelix
