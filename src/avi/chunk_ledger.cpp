#include "avi/chunk_ledger.hpp"

#include <algorithm>

namespace vornelix {

namespace {

constexpr std::uint8_t id_in_full = 255;
// The longest a chunk takes: its id code and a full id, two numbers.
constexpr std::size_t longest_entry = 1 + 4 + 10 + 5;

std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

std::uint64_t take_number(const unsigned char* bytes, std::size_t& at) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const unsigned char byte = bytes[at++];
        value |= std::uint64_t{byte & 0x7Fu} << shift;
        if (!(byte & 0x80)) return value;
    }
}

// Where the chunk after this one is expected: a list's first chunk follows
// its type, any other chunk's header its body and pad byte.
std::uint64_t end_of(const LedgerChunk& chunk) {
    if (chunk.is_list) return chunk.offset + 12;
    return chunk.offset + 8 + chunk.size + (chunk.size & 1);
}

}  // namespace

ChunkLedger::ChunkLedger() = default;
ChunkLedger::~ChunkLedger() = default;

std::uint8_t ChunkLedger::id_code(std::uint32_t id) {
    for (std::size_t i = 0; i < ids_.size(); ++i)
        if (ids_[i] == id) return static_cast<std::uint8_t>(i);
    if (ids_.size() < id_in_full) {
        ids_.push_back(id);
        return static_cast<std::uint8_t>(ids_.size() - 1);
    }
    return id_in_full;
}

void ChunkLedger::put_number(std::uint64_t value) {
    unsigned char* block = blocks_.back().get();
    while (value >= 0x80) {
        block[used_++] = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    block[used_++] = static_cast<unsigned char>(value);
}

void ChunkLedger::add(std::uint64_t offset, std::uint32_t id, std::uint32_t size, bool is_list) {
    if (used_ + longest_entry > block_size) {
        blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(block_size));
        used_ = 0;
    }
    if (count_ % mark_every == 0)
        marks_.push_back({offset, expected_, static_cast<std::uint32_t>(blocks_.size() - 1),
                          static_cast<std::uint32_t>(used_)});
    if (count_ % 64 == 0) named_.push_back(0);
    // The id code's byte is shared: its top bit tells a list.
    const std::uint8_t code = id_code(id);
    unsigned char* block = blocks_.back().get();
    block[used_++] = code;
    if (code == id_in_full)
        for (int i = 0; i < 4; ++i) block[used_++] = static_cast<unsigned char>(id >> (8 * i));
    put_number(zigzag(static_cast<std::int64_t>(offset - expected_)) << 1 | (is_list ? 1 : 0));
    put_number(size);
    const LedgerChunk chunk{count_, offset, id, size, is_list};
    expected_ = end_of(chunk);
    last_offset_ = offset;
    ++count_;
}

std::optional<std::uint64_t> ChunkLedger::last_offset() const {
    if (count_ == 0) return std::nullopt;
    return last_offset_;
}

LedgerChunk ChunkLedger::decode(std::size_t& block, std::size_t& at, std::uint64_t& expected,
                                std::uint64_t index) const {
    // The writer starts a new block where an entry might not fit; so does the reader.
    if (at + longest_entry > block_size) {
        ++block;
        at = 0;
    }
    const unsigned char* bytes = blocks_[block].get();
    LedgerChunk chunk{};
    chunk.index = index;
    const std::uint8_t code = bytes[at++];
    if (code == id_in_full) {
        chunk.id = 0;
        for (int i = 0; i < 4; ++i) chunk.id |= std::uint32_t{bytes[at++]} << (8 * i);
    } else {
        chunk.id = ids_[code];
    }
    const std::uint64_t place = take_number(bytes, at);
    chunk.is_list = (place & 1) != 0;
    chunk.offset = expected + static_cast<std::uint64_t>(unzigzag(place >> 1));
    chunk.size = static_cast<std::uint32_t>(take_number(bytes, at));
    expected = end_of(chunk);
    return chunk;
}

std::optional<LedgerChunk> ChunkLedger::find(std::uint64_t offset) {
    if (count_ == 0) return std::nullopt;
    // From the cursor when the offset lies just ahead of it.
    std::uint64_t index = cursor_index_;
    std::size_t block = cursor_block_, at = cursor_at_;
    std::uint64_t expected = cursor_expected_;
    bool from_cursor = index < count_ && index > 0 && offset >= expected;
    if (!from_cursor) {
        const auto mark = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                           [](std::uint64_t o, const Mark& m) { return o < m.offset; });
        if (mark == marks_.begin()) return std::nullopt;
        const auto m = static_cast<std::uint64_t>(mark - marks_.begin() - 1);
        index = m * mark_every;
        block = marks_[m].block;
        at = marks_[m].at;
        expected = marks_[m].expected;
    }
    for (std::uint64_t steps = 0; index < count_; ++index, ++steps) {
        if (from_cursor && steps == mark_every) {
            // Far ahead of the cursor: the marks find it sooner.
            cursor_index_ = 0;
            return find(offset);
        }
        const LedgerChunk chunk = decode(block, at, expected, index);
        if (chunk.offset == offset) {
            cursor_index_ = index + 1;
            cursor_block_ = block;
            cursor_at_ = at;
            cursor_expected_ = expected;
            return chunk;
        }
        if (chunk.offset > offset) break;  // offsets only grow
    }
    return std::nullopt;
}

ChunkLedger::Reader::Reader(const ChunkLedger& ledger) : ledger_(ledger) {}

bool ChunkLedger::Reader::next(LedgerChunk& chunk) {
    if (index_ >= ledger_.count_) return false;
    chunk = ledger_.decode(block_, at_, expected_, index_);
    ++index_;
    return true;
}

}  // namespace vornelix
