/*
 * Turns one field of a fixed record into a JSON member: the key goes out first, then a value whose
 * form the field's kind selects. Numbers are read little-endian, and compound kinds become a
 * nested object or array.
 */
#include "json/record_fields.hpp"

#include <string>

#include "core/number_form.hpp"

namespace vornelix {

namespace {

using enum FieldKind;

// A GUID in its usual text form: the first three fields little-endian.
void write_guid(JsonWriter& json, const char* at) {
    // Maps each output position to its source byte: leading bytes 78 56 34 12 print as 12345678.
    static constexpr int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    std::string text;
    for (int i = 0; i < 16; ++i) {
        // Dashes before bytes 4, 6, 8 and 10 give groups of 8-4-4-4-12 digits.
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        const auto byte = static_cast<unsigned char>(at[order[i]]);
        text += lower_hex_digit(byte >> 4);
        text += lower_hex_digit(byte);
    }
    json.byte_string(text);
}

}  // namespace

// Checks no bounds: the caller must ensure the whole field is readable at `at`, as write_fields
// does.
void write_field(JsonWriter& json, const RecordField& field, const char* at) {
    json.key(field.name);
    switch (field.kind) {
    case u8:
    case u16:
    case u32:
    case u64:
        return json.number(little_endian(at, field.width()));
    case i16:
        // The cast restores the sign: bytes FF FF read as 65535 and become -1.
        return json.signed_number(static_cast<std::int16_t>(little_endian(at, 2)));
    case i32:
        return json.signed_number(static_cast<std::int32_t>(little_endian(at, 4)));
    case fourcc:
        return json.byte_string(Text(at, 4));
    case guid:
        return write_guid(json, at);
    case rect16: {
        json.begin_object();
        static constexpr Text sides[] = {"left", "top", "right", "bottom"};
        for (int i = 0; i < 4; ++i) {
            json.key(sides[i]);
            json.signed_number(static_cast<std::int16_t>(little_endian(at + 2 * i, 2)));
        }
        return json.end_object();
    }
    case u32x2:
    case u32x4:
        json.begin_array();
        for (std::size_t i = 0; i < elements_of(field.kind); ++i)
            json.number(little_endian(at + 4 * i, 4));
        return json.end_array();
    }
}

}  // namespace vornelix
