// The document's warnings: what the walk found amiss, each with the offset
// of the chunk it concerns. They close the document, after the chunk tree,
// so they are held until then; past `listed` of them only their number is
// kept, so that a file of a million faults still leaves memory flat.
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

    void add(std::uint64_t offset, std::string message);
    // "warnings": [...] and, when some were not listed, "warnings_not_listed": n.
    void write(JsonWriter& json) const;

private:
    struct Warning {
        std::uint64_t offset;
        std::string message;
    };
    std::vector<Warning> held_;
    std::uint64_t not_listed_ = 0;
};

}  // namespace vornelix
