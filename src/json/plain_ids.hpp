// Whether a chunk id goes into the document's strings as its four bytes are,
// for the records written at once: a frame's or an index entry's.
#pragma once

#include <cstdint>
#include <cstring>

namespace vornelix {

class PlainIds {
public:
    // True when the id's four bytes are printable ASCII and need no escape.
    // The last id found plain is kept: a run of frames or index entries is
    // mostly one id.
    bool plain(const char* id) {
        std::uint32_t word;
        std::memcpy(&word, id, 4);
        if (word == last_plain_) return true;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(id[i]);
            if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') return false;
        }
        last_plain_ = word;
        return true;
    }

private:
    // Starts as an id that is plain ("0000"): the kept id must always be one.
    std::uint32_t last_plain_ = 0x30303030;
};

}  // namespace vornelix
