// A palette change (##pc): the first entry, the number of entries (0 for
// 256), the flags and the new colours.
#include <string>

#include "json/chunk_decoders.hpp"

namespace vornelix {

void decode_palette_change(const DecodedChunk& chunk) {
    const Text header = chunk.body.look(4);
    if (header.size() < 4) return;
    const unsigned first = static_cast<unsigned char>(header[0]);
    const unsigned count = static_cast<unsigned char>(header[1]);
    const unsigned promised = count == 0 ? 256 : count;
    JsonWriter& json = chunk.json;
    json.key("fields");
    json.begin_object();
    json.key("bFirstEntry");
    json.number(first);
    json.key("bNumEntries");
    json.number(count);
    json.key("wFlags");
    json.number(little_endian(header.data() + 2, 2));
    chunk.body.take(4);
    json.key("peNew");
    json.begin_array();
    unsigned given = 0;
    for (; given < promised; ++given) {
        const Text colour = chunk.body.look(4);
        if (colour.size() < 4) break;
        json.begin_object();
        static constexpr Text names[] = {"peRed", "peGreen", "peBlue", "peFlags"};
        for (int i = 0; i < 4; ++i) {
            json.key(names[i]);
            json.number(static_cast<unsigned char>(colour[i]));
        }
        json.end_object();
        chunk.body.take(4);
    }
    json.end_array();
    json.end_object();
}

}  // namespace vornelix
