// The chunks of the movi lists as the findings walk met them, in file order,
// so that the indexes, which come after the chunks they name, can be held
// against them. A chunk takes a few bytes: its id as a number in a small
// table, how far it stands from where the chunk before it ended and its
// length, each as a variable-length number; a mark every 64 chunks finds
// any offset quickly, and a cursor makes the usual index, in file order,
// one step an entry. At 10,000,000 chunks that is about 40 MB.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/file_fields.hpp"

namespace vornelix {

struct LedgerChunk {
    std::uint64_t index;  // its place in the ledger
    std::uint64_t offset;
    std::uint32_t id;  // code_word of its id
    std::uint32_t size;
    bool is_list;  // a LIST inside the movi ('rec '), whose chunks follow it
};

class ChunkLedger {
public:
    ChunkLedger();
    ~ChunkLedger();
    ChunkLedger(const ChunkLedger&) = delete;
    ChunkLedger& operator=(const ChunkLedger&) = delete;

    // Offsets only grow from one call to the next.
    void add(std::uint64_t offset, std::uint32_t id, std::uint32_t size, bool is_list);
    std::uint64_t size() const { return count_; }
    std::optional<std::uint64_t> last_offset() const;

    // The chunk whose header stands at `offset`, if one does.
    std::optional<LedgerChunk> find(std::uint64_t offset);
    void mark_named(std::uint64_t index) { named_[index >> 6] |= std::uint64_t{1} << (index & 63); }
    bool named(std::uint64_t index) const { return (named_[index >> 6] >> (index & 63)) & 1; }

    // Every chunk from the first, in order.
    class Reader {
    public:
        explicit Reader(const ChunkLedger& ledger);
        bool next(LedgerChunk& chunk);

    private:
        const ChunkLedger& ledger_;
        std::uint64_t index_ = 0;
        std::size_t block_ = 0, at_ = 0;
        std::uint64_t expected_ = 0;
    };

private:
    friend class Reader;
    static constexpr std::size_t block_size = 1 << 20;
    static constexpr std::size_t mark_every = 64;
    struct Mark {
        std::uint64_t offset;    // of its chunk
        std::uint64_t expected;  // where the chunk before it ended
        std::uint32_t block, at;
    };
    // Decodes the chunk at (block, at) given where the chunk before it ended.
    LedgerChunk decode(std::size_t& block, std::size_t& at, std::uint64_t& expected,
                       std::uint64_t index) const;
    std::uint8_t id_code(std::uint32_t id);
    void put_number(std::uint64_t value);

    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    std::size_t used_ = block_size;  // of the last block
    std::vector<Mark> marks_;
    std::vector<std::uint64_t> named_;
    std::vector<std::uint32_t> ids_;  // the id table; code 255 stands for an id given in full
    std::uint64_t count_ = 0;
    std::uint64_t expected_ = 0;
    std::uint64_t last_offset_ = 0;
    // The cursor: the chunk after the last one found.
    std::uint64_t cursor_index_ = 0;
    std::size_t cursor_block_ = 0, cursor_at_ = 0;
    std::uint64_t cursor_expected_ = 0;
};

}  // namespace vornelix
