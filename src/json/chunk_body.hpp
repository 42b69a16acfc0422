// One chunk's body as its decoder may read it: only the bytes inside the
// chunk that its list and the file hold, from the first on, never past them.
#pragma once

#include <cstdint>
#include <string>

#include "avi/little_endian.hpp"
#include "core/file_fields.hpp"
#include "input/walk_reader.hpp"
#include "json/document_warnings.hpp"
#include "json/json_writer.hpp"

namespace vornelix {

class ChunkBody {
public:
    ChunkBody(WalkReader& file, std::uint64_t length) : file_(file), left_(length) {}

    // Body bytes not yet read.
    std::uint64_t left() const { return left_; }
    // The next n bytes of the body (n at most the file's window), fewer where
    // the body or the file ends.
    Text look(std::size_t n) {
        if (n > left_) n = static_cast<std::size_t>(left_);
        return file_.look(n);
    }
    void take(std::size_t n) {
        file_.take(n);
        left_ -= n;
    }
    // Steps over the next n bytes of the body, unread, as far as the body and
    // the file hold them; how many it stepped over.
    std::uint64_t skip(std::uint64_t n) {
        if (n > left_) n = left_;
        const std::uint64_t stepped = file_.skip(n);
        left_ -= stepped;
        return stepped;
    }

private:
    WalkReader& file_;
    std::uint64_t left_;
};

// What a decoder is given: the chunk, its body, where its fields go, where
// the document's notes on it go (what is wrong in the file is the findings').
struct DecodedChunk {
    std::uint64_t offset;  // of the chunk's header
    const char* id;        // its four bytes
    std::uint32_t size;
    ChunkBody& body;
    JsonWriter& json;
    DocumentWarnings& warnings;

    // "<id> at offset <offset> <what>" as a note of the document's, with its code.
    void note(Text code, const std::string& what) const {
        warnings.add(offset, chunk_at(id, offset) + " " + what, code, "info");
    }
};

}  // namespace vornelix
