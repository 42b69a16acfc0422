/*
 * Holds the document's notes until the end and writes each as a warning object. chunk_at() builds
 * the text that names a chunk, and add() limits how many notes are kept.
 */
#include "json/document_warnings.hpp"

#include <utility>

#include "core/number_form.hpp"

namespace vornelix {

std::string chunk_at(const char* id, std::uint64_t offset) {
    std::string text = "the chunk '";
    for (int i = 0; i < 4; ++i) {
        const auto byte = static_cast<unsigned char>(id[i]);
        // A byte 0x0A comes out as the four characters \x0a; a backslash in the id is printable
        // and stays single.
        if (byte >= 0x20 && byte <= 0x7E) {
            text += static_cast<char>(byte);
        } else {
            text += "\\x";
            text += lower_hex_digit(byte >> 4);
            text += lower_hex_digit(byte);
        }
    }
    return text + "' at offset " + std::to_string(offset);
}

void DocumentWarnings::add(std::uint64_t offset, std::string message, Text code, Text severity) {
    // The first 1000 notes stay and later ones are only counted.
    if (held_.size() == listed) {
        ++not_listed_;
        return;
    }
    held_.push_back({offset, std::move(message), code, severity});
}

void DocumentWarnings::write_one(JsonWriter& json, const Warning& warning) const {
    json.begin_object();
    json.key("offset");
    json.number(warning.offset);
    json.key("message");
    json.text(warning.message);
    json.key("code");
    json.byte_string(warning.code);
    json.key("severity");
    json.byte_string(warning.severity);
    json.key("count");
    json.number(1);
    json.end_object();
}

}  // namespace vornelix
