/*
 * Packs a growing sequence of chunks into byte entries and finds them again by offset. An added
 * chunk is first written as an entry of its own; once the latest ones repeat a round, their
 * entries are taken back and the run is held in `gathering_`, where add only counts, until a chunk
 * that breaks the pattern or a find writes it out. Offsets are mostly not stored: writer and
 * reader both carry the end of the chunk before and add the gap, so both must compute lengths and
 * change blocks by the same rules. A find seals the entries first, then moves one cursor forward
 * or restarts it from a mark.
 */
#include "avi/chunk_ledger.hpp"

#include <algorithm>

namespace vornelix {

namespace {

// The first byte of an entry: 0 to 125 are id codes, so 126 and 127 are free to tell the other two
// forms. `id_in_full` may share 127 because it stands at the start of a shape, not of an entry.
constexpr std::uint8_t alone_in_full = 126;  // a chunk alone; its shape in full follows
constexpr std::uint8_t run_entry = 127;      // chunks in a round, their count, each shape in full
// The first byte of a shape in full: the id's code, or this one with the id's
// four bytes after it; its top bit tells a list.
constexpr std::uint8_t id_in_full = 127;
constexpr std::uint8_t list_bit = 0x80;

// Folds the sign into the lowest bit, so that 0, -1, 1, -2 become 0, 1, 2, 3 and a small gap of
// either sign takes one byte in put_number.
std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Where the chunk after one is expected, from its offset: a list's first
// chunk follows its type, any other chunk's header its body and pad byte.
std::uint64_t length_of(std::uint32_t size, bool is_list) {
    // A list counts its 8-byte header and 4-byte type only, since its chunks are entered after it.
    // A chunk of size 5 gives 8 + 5 + 1 = 14; the sum is made in 64 bits so that a size near the
    // 32-bit limit does not wrap.
    return is_list ? 12 : 8 + std::uint64_t{size} + (size & 1);
}

}  // namespace

// One page shared by all ledgers. With every bit set, both marking functions return before they
// write, so it stays unchanged.
ChunkLedger::NamedPage ChunkLedger::full_page_ = [] {
    NamedPage page{};
    for (std::uint64_t& word : page.words) word = ~std::uint64_t{0};
    page.count = NamedPage::chunks;
    return page;
}();

// `codes` marks a slot as empty. With zeros instead, an id of 0 would match its untouched slot and
// be taken for code 0.
ChunkLedger::ChunkLedger() { std::fill(std::begin(cached_codes_), std::end(cached_codes_), codes); }

// The pages are raw pointers because many slots may point to the one static full page, which must
// not be deleted.
ChunkLedger::~ChunkLedger() {
    for (NamedPage* page : named_)
        if (page != &full_page_) delete page;
}

// Two chunks of 1000 and 500 bytes without gaps give starts 0 and 1008, stride 1516 and steps 1008
// and 508. A negative gap, cast to unsigned, wraps and so subtracts.
void ChunkLedger::complete(Run& run) {
    const unsigned period = run.period;
    run.start[0] = 0;
    for (unsigned j = 1; j < period; ++j)
        run.start[j] = run.start[j - 1] + length_of(run.shapes[j - 1].size, run.shapes[j - 1].is_list) +
                       static_cast<std::uint64_t>(run.shapes[j].gap);
    const Shape& last = run.shapes[period - 1];
    // The first shape's gap lies between the last chunk of a round and the next round's first, so
    // it counts in the stride and not in `start`.
    run.stride = run.start[period - 1] + length_of(last.size, last.is_list) +
                 static_cast<std::uint64_t>(run.shapes[0].gap);
    for (unsigned j = 0; j < period; ++j)
        run.step[j] = (j + 1 < period ? run.start[j + 1] : run.stride) - run.start[j];
}

// With the starts 0 and 1008 and the stride 1516, chunk 5 lies in round 2 at phase 1: 2 * 1516 +
// 1008 = 4040 past the first.
std::uint64_t ChunkLedger::offset_in(const Run& run, std::uint64_t k) {
    return run.first_offset + k / run.period * run.stride + run.start[k % run.period];
}

// The count must not be 0. A run may stop in mid-round, so the last chunk's shape is taken from
// the count, not from the end of the round.
std::uint64_t ChunkLedger::end_of_run(const Run& run) {
    const Shape& last = run.shapes[(run.count - 1) % run.period];
    return offset_in(run, run.count - 1) + length_of(last.size, last.is_list);
}

// Writing.

std::uint8_t ChunkLedger::id_code(std::uint32_t id) {
    // Most ids are met again soon: a small cache before the table.
    const std::size_t slot = (id * 2654435761u) >> 26;
    if (cached_ids_[slot] == id && cached_codes_[slot] < codes) return cached_codes_[slot];
    std::size_t code = 0;
    while (code < ids_.size() && ids_[code] != id) ++code;
    if (code == ids_.size()) {
        // A full table keeps its ids, since entries already written refer to them by code; a
        // further id is written out whole each time it comes.
        if (ids_.size() == codes) return id_in_full;
        ids_.push_back(id);
    }
    cached_ids_[slot] = id;
    cached_codes_[slot] = static_cast<std::uint8_t>(code);
    return cached_codes_[slot];
}

void ChunkLedger::start_block() {
    blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(block_size(blocks_.size())));
    block_ = blocks_.back().get();
    used_ = 0;
    // The last place where the longest entry still fits. load_entry and step test the same bound
    // to know when to change blocks, so the three must agree.
    block_limit_ = block_size(blocks_.size() - 1) - longest_entry;
    // A run takes the place of chunks written alone in its own block only.
    forget_alone();
}

inline void ChunkLedger::begin_entry(std::uint64_t first_offset, std::uint64_t expected,
                                     std::uint64_t first_index) {
    if (used_ > block_limit_) start_block();
    // Marks entries 0, 64, 128 and so on. This comes after the block change, so that the mark
    // holds the place where the entry is really written.
    if (entries_++ % mark_every == 0)
        marks_.push_back({first_offset, expected, first_index, static_cast<std::uint32_t>(blocks_.size() - 1),
                          static_cast<std::uint32_t>(used_)});
}

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC 0x02,
// and 0 takes one byte.
inline void ChunkLedger::put_number(std::uint64_t value) {
    while (value >= 0x80) {
        block_[used_++] = static_cast<unsigned char>(value | 0x80);
        value >>= 7;
    }
    block_[used_++] = static_cast<unsigned char>(value);
}

// take_shape in load_entry reads code, id, gap and length in this same order.
void ChunkLedger::put_shape(const Shape& shape, std::uint8_t code) {
    block_[used_++] = static_cast<unsigned char>(code | (shape.is_list ? list_bit : 0));
    if (code == id_in_full)
        for (int i = 0; i < 4; ++i) block_[used_++] = static_cast<unsigned char>(shape.id >> (8 * i));
    put_number(zigzag(shape.gap));
    put_number(shape.size);
}

void ChunkLedger::forget_alone() {
    alone_count_ = 0;
    std::fill(std::begin(repeats_), std::end(repeats_), 0u);
}

void ChunkLedger::add_alone(std::uint64_t offset, std::uint32_t id, std::uint32_t size, bool is_list) {
    // The run goes first: writing it moves `expected_` to its end, from which this chunk's gap is
    // measured.
    if (gathering_.count != 0) close_run();
    const Shape shape{id, size, static_cast<std::int64_t>(offset - expected_), is_list};
    begin_entry(offset, expected_, count_);
    // Taken after begin_entry, which may have started a new block; gather_run rewinds to this
    // place.
    const std::size_t at = used_;
    const std::size_t slot = (id * 2654435761u) >> 26;
    const std::uint8_t code =
        cached_ids_[slot] == id && cached_codes_[slot] < codes ? cached_codes_[slot] : id_code(id);
    // The short form: a chunk of 1000 bytes takes one byte for its code and two for its length.
    if (code < codes && shape.gap == 0 && !is_list) {
        block_[used_++] = code;
        put_number(size);
    } else {
        block_[used_++] = alone_in_full;
        put_shape(shape, code);
    }
    ++count_;
    ++in_entries_;
    expected_ = offset + length_of(size, is_list);
    last_offset_ = offset;
    sealed_ = false;

    // A run starts once the last chunks repeat a round: two more than one
    // chunk, or one more round.
    const std::uint64_t n = alone_count_++;
    alone_[n % alone_kept] = {shape, offset, at};
    unsigned period_found = 0;
    // Going down, the shortest period that qualifies wins. A, A, A is a run of period 1 and length
    // 3; A, B, A, B one of period 2 and length 4. Period 4 needs 8 chunks, just as many as
    // `alone_` keeps.
    for (unsigned period = longest_period; period >= 1; --period) {
        const bool again = n >= period && alone_[(n - period) % alone_kept].shape == shape;
        repeats_[period] = again ? repeats_[period] + 1 : 0;
        // Equality, not "at least": a repetition that gather_run turns down is not tried again at
        // each further chunk.
        if (repeats_[period] == std::max(period, 2u)) period_found = period;
    }
    if (period_found != 0) gather_run(period_found, period_found + repeats_[period_found]);
}

void ChunkLedger::gather_run(unsigned period, unsigned length) {
    const std::uint64_t first = alone_count_ - length;
    Run run;
    run.period = period;
    // Shapes compare equal only with equal gaps, so the first chunk's gap, measured from before
    // the run, also holds between rounds.
    for (unsigned j = 0; j < period; ++j) run.shapes[j] = alone_[(first + j) % alone_kept].shape;
    complete(run);
    // Found by arithmetic only where every chunk stands after the one before.
    for (unsigned j = 0; j < period; ++j)
        if (static_cast<std::int64_t>(run.step[j]) <= 0) return;
    const Alone& first_alone = alone_[first % alone_kept];
    run.first_index = count_ - length;
    run.count = length;
    run.first_offset = first_alone.offset;
    // The run takes the place of its chunks written alone.
    used_ = first_alone.at;
    // Each of these chunks had an entry of its own. Marks of entries taken back go too: from 66
    // entries, a run of 3 leaves 63, and the mark of entry 64 is dropped. `count_` stays, as the
    // chunks are still in the ledger.
    entries_ -= length;
    marks_.resize((entries_ + mark_every - 1) / mark_every);
    in_entries_ -= length;
    expected_ = first_alone.offset - static_cast<std::uint64_t>(first_alone.shape.gap);
    gathering_ = run;
    next_phase_ = length % period;
    next_offset_ = last_offset_ + run.step[(length - 1) % period];
    forget_alone();
}

void ChunkLedger::close_run() {
    const Run& run = gathering_;
    // Only period, count and shapes are written; load_entry gets the starts, steps and stride back
    // through complete, and the first offset from the gap.
    begin_entry(run.first_offset, run.first_offset - static_cast<std::uint64_t>(run.shapes[0].gap),
                run.first_index);
    block_[used_++] = run_entry;
    block_[used_++] = static_cast<unsigned char>(run.period);
    put_number(run.count);
    for (unsigned j = 0; j < run.period; ++j) put_shape(run.shapes[j], id_code(run.shapes[j].id));
    in_entries_ += run.count;
    expected_ = end_of_run(run);
    gathering_.count = 0;
    forget_alone();
}

// Before a find: the run being gathered is written, and no chunk written
// alone can any more give way to a run, so that every entry the cursor reads
// stays where it is.
void ChunkLedger::seal() {
    // With the run closed, the next add must go through add_alone, which clears `sealed_`; that is
    // why the counting path in add need not.
    if (gathering_.count != 0) close_run();
    forget_alone();
    sealed_ = true;
}

// Reading.

void ChunkLedger::load_entry(Position& position) const {
    const std::uint64_t index = position.next_index;
    Run& run = position.run;
    // A Reader does not seal, so the chunks past the entries are taken straight from the run still
    // being gathered.
    if (index >= in_entries_) {
        run = gathering_;
    } else {
        // The writer starts a new block where an entry might not fit; so does the reader.
        if (position.at > block_size(position.block) - longest_entry) {
            ++position.block;
            position.at = 0;
        }
        const unsigned char* bytes = blocks_[position.block].get();
        std::size_t& at = position.at;
        const auto take_shape = [&](Shape& shape) {
            const std::uint8_t code = bytes[at++];
            shape.is_list = (code & list_bit) != 0;
            if ((code & ~list_bit) == id_in_full) {
                shape.id = 0;
                for (int i = 0; i < 4; ++i) shape.id |= std::uint32_t{bytes[at++]} << (8 * i);
            } else {
                shape.id = ids_[code & ~list_bit];
            }
            shape.gap = unzigzag(take_number(bytes, at));
            shape.size = static_cast<std::uint32_t>(take_number(bytes, at));
        };
        const std::uint8_t first = bytes[at++];
        if (first != run_entry) {
            LedgerChunk& chunk = position.chunk;
            chunk.index = index;
            if (first < codes) {
                chunk.id = ids_[first];
                chunk.size = static_cast<std::uint32_t>(take_number(bytes, at));
                chunk.is_list = false;
                chunk.offset = position.expected;
            } else {
                Shape shape;
                take_shape(shape);
                chunk.id = shape.id;
                chunk.size = shape.size;
                chunk.is_list = shape.is_list;
                chunk.offset = position.expected + static_cast<std::uint64_t>(shape.gap);
            }
            position.expected = chunk.offset + length_of(chunk.size, chunk.is_list);
            position.next_index = index + 1;
            position.left = 0;
            position.ready = true;
            return;
        }
        run.period = bytes[at++];
        run.count = take_number(bytes, at);
        for (unsigned j = 0; j < run.period; ++j) take_shape(run.shapes[j]);
        complete(run);
        run.first_index = index;
        run.first_offset = position.expected + static_cast<std::uint64_t>(run.shapes[0].gap);
    }
    position.next_index = index + run.count;
    position.expected = end_of_run(run);
    position.ready = true;
    go_to(position, 0);
}

void ChunkLedger::step_to_entry(Position& position) const {
    // Only `ready` is cleared. The place of the next entry is kept, so the cursor can go on from
    // there once more chunks are added.
    if (position.next_index >= count_) {
        position.ready = false;
        return;
    }
    load_entry(position);
}

// `k` must be below the run's count, or `left` would wrap.
void ChunkLedger::go_to(Position& position, std::uint64_t k) const {
    const Run& run = position.run;
    const unsigned phase = static_cast<unsigned>(k % run.period);
    const Shape& shape = run.shapes[phase];
    position.chunk = {run.first_index + k, offset_in(run, k), shape.id, shape.size, shape.is_list};
    position.phase = phase;
    position.left = run.count - 1 - k;
}

// A step passes one entry, with a whole run as one. The position is left on the chunk found or on
// the first one beyond the offset, from which a later search can go on.
ChunkLedger::Scan ChunkLedger::scan(Position& position, std::uint64_t offset, std::uint64_t limit) const {
    for (std::uint64_t steps = 0; position.ready; ++steps) {
        if (position.chunk.offset >= offset) return position.chunk.offset == offset ? Scan::found : Scan::absent;
        if (steps == limit) return Scan::too_far;
        if (position.left != 0) {
            const Run& run = position.run;
            // Division finds the chunk: with starts 0 and 1008 and stride 1516, 4040 bytes past
            // the first is round 2 with 1008 left over, so phase 1 and chunk 5. A remainder that
            // is no start means no chunk stands there.
            if (offset <= offset_in(run, run.count - 1)) {
                const std::uint64_t from = offset - run.first_offset;
                const std::uint64_t round = from / run.stride, within = from % run.stride;
                for (unsigned j = 0; j < run.period; ++j)
                    if (run.start[j] == within) {
                        go_to(position, round * run.period + j);
                        return Scan::found;
                    }
                return Scan::absent;
            }
            go_to(position, run.count - 1);  // past the run
        }
        step(position);
    }
    return Scan::absent;
}

std::optional<LedgerChunk> ChunkLedger::find_far(std::uint64_t offset) {
    seal();
    if (count_ == 0) return std::nullopt;
    if (!cursor_.ready) step_to_entry(cursor_);
    // From the cursor when the offset lies just ahead of it; else from the
    // mark before it.
    Scan scanned = Scan::too_far;
    if (cursor_.ready && offset >= cursor_.chunk.offset) scanned = scan(cursor_, offset, mark_every);
    if (scanned == Scan::too_far) {
        // Marks rise in offset as the chunks do, so the one before the first greater mark is the
        // last at or before the offset. None before it means that the offset precedes every chunk.
        const auto mark = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                           [](std::uint64_t o, const Mark& m) { return o < m.offset; });
        if (mark == marks_.begin()) return std::nullopt;
        const Mark& m = mark[-1];
        cursor_.next_index = m.index;
        cursor_.expected = m.expected;
        cursor_.block = m.block;
        cursor_.at = m.at;
        load_entry(cursor_);
        scanned = scan(cursor_, offset, ~std::uint64_t{0});
    }
    if (scanned != Scan::found) return std::nullopt;
    // Copied before the step, which overwrites the cursor's chunk; the cursor then waits on the
    // following one for the next find in order.
    const LedgerChunk chunk = cursor_.chunk;
    step(cursor_);
    return chunk;
}

// Index 5000 is page 1, word 14, bit 8.
void ChunkLedger::mark_named_far(std::uint64_t index) {
    const std::uint64_t page = index / NamedPage::chunks;
    if (page >= named_.size()) named_.resize(page + 1, nullptr);
    NamedPage*& named = named_[page];
    if (named == nullptr) named = new NamedPage{};
    std::uint64_t& word = named->words[index / 64 % NamedPage::word_count];
    const std::uint64_t bit = std::uint64_t{1} << (index & 63);
    // A chunk named twice must count once, or the page would seem full too early.
    if (word & bit) return;
    word |= bit;
    if (++named->count == NamedPage::chunks) {
        delete named;
        named = &full_page_;
    }
}

// Loads the first chunk, so that next can hand it out and then move on. The ledger must outlive
// the reader and take no chunks meanwhile, since an add may take back entries.
ChunkLedger::Reader::Reader(const ChunkLedger& ledger) : ledger_(ledger) { ledger_.step_to_entry(position_); }

}  // namespace vornelix
