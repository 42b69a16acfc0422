// The chunks of the movi lists as the findings walk met them, in file order,
// so that the indexes, which come after the chunks they name, can be held
// against them.
//
// Most movi lists repeat themselves: frame after frame of one length, or a
// frame and a sound chunk in turn with constant lengths, as a rawvideo
// capture with PCM sound has them. Such a run is kept as one entry (the
// chunks of one round, up to four, and how many chunks follow that pattern),
// and a chunk inside it is found and read by arithmetic. Any other chunk
// takes a few bytes of its own: its id as a number in a small table, its
// length, and how far it stands from where the chunk before it ended when
// that is not 0. The entries fill blocks that start small and double; a mark
// every 64 entries finds any offset quickly, and a cursor makes the usual
// index, in file order, one step an entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace vornelix {

struct LedgerChunk {
    std::uint64_t index;  // its place in the ledger
    std::uint64_t offset;
    std::uint32_t id;  // code_word of its id
    std::uint32_t size;
    bool is_list;  // a LIST inside the movi ('rec '), whose chunks follow it
};

class ChunkLedger {
    static constexpr unsigned longest_period = 4;
    // A chunk as a run repeats it.
    struct Shape {
        std::uint32_t id = 0, size = 0;
        std::int64_t gap = 0;  // from where the chunk before it ended
        bool is_list = false;
        // The length first: chunks alone seldom share it.
        bool operator==(const Shape& other) const {
            return size == other.size && id == other.id && gap == other.gap && is_list == other.is_list;
        }
    };
    struct Run {
        std::uint64_t first_index = 0, count = 0;  // of its chunks
        std::uint64_t first_offset = 0;
        unsigned period = 0;  // chunks in a round
        Shape shapes[longest_period];
        std::uint64_t start[longest_period];  // of each chunk of a round, from the round's first
        std::uint64_t step[longest_period];   // from each chunk of a round to the next
        std::uint64_t stride = 0;             // from one round to the next
    };
    // A place among the chunks: the chunk at hand, and where the next entry
    // stands.
    struct Position {
        LedgerChunk chunk{};  // when `ready`
        bool ready = false;
        std::uint64_t next_index = 0;  // of the first chunk of the next entry
        std::uint64_t expected = 0;    // where the chunk before the next entry ended
        std::size_t block = 0, at = 0;  // of the next entry
        Run run;                        // when the chunk at hand is in a run
        std::uint64_t left = 0;         // chunks of the run after the one at hand
        unsigned phase = 0;             // of the chunk at hand in its round
    };

public:
    ChunkLedger();
    ~ChunkLedger();
    ChunkLedger(const ChunkLedger&) = delete;
    ChunkLedger& operator=(const ChunkLedger&) = delete;

    // Offsets only grow from one call to the next.
    void add(std::uint64_t offset, std::uint32_t id, std::uint32_t size, bool is_list) {
        // The next chunk of the run being gathered: a count.
        if (gathering_.count != 0 && offset == next_offset_) {
            const Shape& next = gathering_.shapes[next_phase_];
            if (id == next.id && size == next.size && is_list == next.is_list) {
                ++count_;
                ++gathering_.count;
                last_offset_ = offset;
                next_offset_ = offset + gathering_.step[next_phase_];
                if (++next_phase_ == gathering_.period) next_phase_ = 0;
                return;
            }
        }
        add_alone(offset, id, size, is_list);
    }
    std::uint64_t size() const { return count_; }
    std::optional<std::uint64_t> last_offset() const {
        if (count_ == 0) return std::nullopt;
        return last_offset_;
    }

    // The chunk whose header stands at `offset`, if one does.
    std::optional<LedgerChunk> find(std::uint64_t offset) {
        if (sealed_ && cursor_.ready && offset == cursor_.chunk.offset) {
            const LedgerChunk chunk = cursor_.chunk;
            step(cursor_);
            return chunk;
        }
        return find_far(offset);
    }
    void mark_named(std::uint64_t index) {
        const std::uint64_t page = index / NamedPage::chunks;
        if (page < named_.size() && named_[page] != nullptr) {
            NamedPage& named = *named_[page];
            std::uint64_t& word = named.words[index / 64 % NamedPage::word_count];
            const std::uint64_t bit = std::uint64_t{1} << (index & 63);
            if (word & bit) return;  // so is every chunk of the full page
            if (named.count + 1 < NamedPage::chunks) {
                word |= bit;
                ++named.count;
                return;
            }
        }
        mark_named_far(index);
    }
    bool named(std::uint64_t index) const {
        const std::uint64_t page = index / NamedPage::chunks;
        if (page >= named_.size() || named_[page] == nullptr) return false;
        return (named_[page]->words[index / 64 % NamedPage::word_count] >> (index & 63)) & 1;
    }

    // Every chunk from the first, in order, as the last add left them.
    class Reader {
    public:
        explicit Reader(const ChunkLedger& ledger);
        bool next(LedgerChunk& chunk) {
            if (!position_.ready) return false;
            chunk = position_.chunk;
            ledger_.step(position_);
            return true;
        }

    private:
        const ChunkLedger& ledger_;
        Position position_;
    };

private:
    friend class Reader;
    static constexpr std::size_t mark_every = 64;  // entries
    struct Mark {
        std::uint64_t offset;    // of its entry's first chunk
        std::uint64_t expected;  // where the chunk before it ended
        std::uint64_t index;     // of its entry's first chunk
        std::uint32_t block, at;
    };
    // Which chunks an index named, 4096 to a page: a page none of whose
    // chunks is named is not there, and one whose chunks all are is given
    // back for the one shared full page, so that an index that names every
    // chunk in order keeps a pointer for each 4096 chunks.
    struct NamedPage {
        static constexpr std::uint64_t chunks = 4096;
        static constexpr std::size_t word_count = chunks / 64;
        std::uint64_t words[word_count];
        std::uint32_t count;
    };

    // The first byte of an entry. Below `codes`: a chunk alone, not a list,
    // standing where the chunk before it ended, with the id of that code; its
    // length follows.
    static constexpr std::uint8_t codes = 126;
    // The longest shape in full (code, id, gap, length) and the longest entry, a run.
    static constexpr std::size_t longest_shape = 1 + 4 + 10 + 5;
    static constexpr std::size_t longest_entry = 1 + 1 + 10 + longest_period * longest_shape;
    // A short movi list takes a small block; a long one blocks of 1 MiB. An
    // entry starts a new block where it might not fit.
    static std::size_t block_size(std::size_t block) { return std::size_t{4096} << (block < 8 ? block : 8); }
    static std::uint64_t take_number(const unsigned char* bytes, std::size_t& at) {
        std::uint64_t value = 0;
        for (int shift = 0;; shift += 7) {
            const unsigned char byte = bytes[at++];
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if (!(byte & 0x80)) return value;
        }
    }

    // On to the next chunk, or not ready after the last.
    void step(Position& position) const {
        if (position.left == 0) {
            // The usual entry, a chunk alone where the one before it ended, read here.
            if (position.next_index < in_entries_ && position.at <= block_size(position.block) - longest_entry) {
                const unsigned char* bytes = blocks_[position.block].get();
                const std::uint8_t first = bytes[position.at];
                if (first < codes) {
                    ++position.at;
                    LedgerChunk& chunk = position.chunk;
                    chunk.index = position.next_index++;
                    chunk.offset = position.expected;
                    chunk.id = ids_[first];
                    chunk.size = static_cast<std::uint32_t>(take_number(bytes, position.at));
                    chunk.is_list = false;
                    position.expected += 8 + std::uint64_t{chunk.size} + (chunk.size & 1);
                    return;
                }
            }
            return step_to_entry(position);
        }
        --position.left;
        ++position.chunk.index;
        position.chunk.offset += position.run.step[position.phase];
        if (position.run.period == 1) return;
        if (++position.phase == position.run.period) position.phase = 0;
        const Shape& shape = position.run.shapes[position.phase];
        position.chunk.id = shape.id;
        position.chunk.size = shape.size;
        position.chunk.is_list = shape.is_list;
    }
    static void complete(Run& run);  // its starts, steps and stride from its shapes
    static std::uint64_t offset_in(const Run& run, std::uint64_t k);  // of its chunk k
    static std::uint64_t end_of_run(const Run& run);
    void step_to_entry(Position& position) const;
    void load_entry(Position& position) const;
    void go_to(Position& position, std::uint64_t k) const;
    enum class Scan { found, absent, too_far };
    Scan scan(Position& position, std::uint64_t offset, std::uint64_t limit) const;
    std::optional<LedgerChunk> find_far(std::uint64_t offset);

    void add_alone(std::uint64_t offset, std::uint32_t id, std::uint32_t size, bool is_list);
    void start_block();
    void begin_entry(std::uint64_t first_offset, std::uint64_t expected, std::uint64_t first_index);
    void put_shape(const Shape& shape, std::uint8_t code);
    void put_number(std::uint64_t value);
    void gather_run(unsigned period, unsigned length);
    void close_run();
    void seal();
    void forget_alone();
    void mark_named_far(std::uint64_t index);
    std::uint8_t id_code(std::uint32_t id);

    // The entries, in blocks.
    std::vector<std::unique_ptr<unsigned char[]>> blocks_;
    // Bytes used of the last block, and where it is too full for another
    // entry; the first entry starts the first block.
    unsigned char* block_ = nullptr;
    std::size_t used_ = 1;
    std::size_t block_limit_ = 0;
    std::uint64_t entries_ = 0;
    std::uint64_t in_entries_ = 0;  // chunks; the rest are the run being gathered
    std::uint64_t expected_ = 0;    // where the last chunk of the entries ended
    std::vector<Mark> marks_;
    std::vector<std::uint32_t> ids_;  // the id table
    // The codes of ids met lately, by a hash of the id; a slot whose code is
    // not below `codes` holds none.
    std::uint32_t cached_ids_[64] = {};
    std::uint8_t cached_codes_[64];

    std::uint64_t count_ = 0;
    std::uint64_t last_offset_ = 0;

    // The run being gathered (none when its count is 0) and the chunk it
    // expects next.
    Run gathering_;
    std::uint64_t next_offset_ = 0;
    unsigned next_phase_ = 0;
    // The last chunks written alone since the last run, block or find: a run
    // starts when they repeat a round.
    struct Alone {
        Shape shape;
        std::uint64_t offset;
        std::size_t at;  // of its entry, in the last block
    };
    static constexpr unsigned alone_kept = 2 * longest_period;
    Alone alone_[alone_kept];
    std::uint64_t alone_count_ = 0;  // written alone since then; the last alone_kept are kept
    unsigned repeats_[longest_period + 1] = {};  // by period: how many of the last repeat the one a round back
    // Every entry may be read: no run is being gathered and none of the
    // last chunks may yet become one.
    bool sealed_ = true;

    // The chunk after the last one found.
    Position cursor_;

    std::vector<NamedPage*> named_;
    static NamedPage full_page_;
};

}  // namespace vornelix
