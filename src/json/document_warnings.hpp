// The document's own notes: what its rendering of a chunk left out (a text
// cut at 64 KiB), each with the offset of the chunk and a code of its own.
// What is wrong in the file is the findings' to tell (document_findings.hpp);
// the notes stand among them in the document's warnings. They close the
// document, after the chunk tree, so they are held until then; past `listed`
// of them only their number is kept, so that memory stays flat.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "json/json_writer.hpp"

namespace vornelix {

// How a warning names a chunk: "the chunk 'ID' at offset N", a byte of the
// id outside printable ASCII as \xNN.
std::string chunk_at(const char* id, std::uint64_t offset);

class DocumentWarnings {
public:
    static constexpr std::size_t listed = 1000;

    struct Warning {
        std::uint64_t offset;
        std::string message;
        Text code;      // the note's own code: "text-cut"
        Text severity;  // "info"
    };

    void add(std::uint64_t offset, std::string message, Text code, Text severity);
    // In the order added, which is file order.
    const std::vector<Warning>& held() const { return held_; }
    std::uint64_t not_listed() const { return not_listed_; }
    // One warning's object, its members as a finding's.
    void write_one(JsonWriter& json, const Warning& warning) const;

private:
    std::vector<Warning> held_;
    std::uint64_t not_listed_ = 0;
};

}  // namespace vornelix
