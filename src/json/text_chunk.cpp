// strn and the items of an INFO list: a text ended by NUL (or by the chunk).
#include <string>

#include "json/chunk_decoders.hpp"

namespace vornelix {

namespace {

// The most of a text the document holds: a text must be seen whole before
// it is known to be valid UTF-8, and memory stays flat.
constexpr std::size_t longest_text = 64 * 1024;

}  // namespace

void decode_text(const DecodedChunk& chunk) {
    const Text bytes = chunk.body.look(longest_text);
    const std::size_t nul = bytes.find('\0');
    const Text text = nul == Text::npos ? bytes : bytes.substr(0, nul);
    chunk.json.key("text");
    chunk.json.text(text);
    if (nul == Text::npos && bytes.size() == longest_text && chunk.body.left() > longest_text)
        chunk.note("text-cut", "holds a text longer than " + std::to_string(longest_text) +
                                   " bytes; its first " + std::to_string(longest_text) +
                                   " are given");
    chunk.body.take(bytes.size());
}

}  // namespace vornelix
