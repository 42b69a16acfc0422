/*
 * Writes one leaf through the writer's ordinary calls, with the id escaped where needed and the
 * members in the usual order.
 */
#include "json/chunk_leaf.hpp"

namespace vornelix {

void ChunkLeaves::write_by_values(std::uint64_t offset, const char* id, std::uint32_t size) {
    json_.begin_object();
    json_.key(chunk_member::offset);
    json_.number(offset);
    json_.key(chunk_member::id);
    json_.byte_string(Text(id, 4));
    json_.key(chunk_member::size);
    json_.number(size);
    json_.end_object();
}

}  // namespace vornelix
