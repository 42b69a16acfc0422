// The chunk ledger held against a plain list of the chunks it was given: on
// runs of equal chunks (one stream, two streams alternating, and longer
// patterns), on runs broken by a length, a gap, a list or an id, and on
// chunks that repeat nothing, it reads back every chunk in order, finds each
// at its offset in and out of order, finds nothing between chunks, and keeps
// which chunks an index named.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "avi/chunk_ledger.hpp"
#include "case_name.hpp"
#include "avi/fourcc.hpp"

namespace vornelix {
namespace {

// One chunk as the test laid it out, the plain record the ledger's answers are compared with. The
// size is the length field's value, so it counts neither the 8-byte header nor a pad byte.
struct Given {
    std::uint64_t offset;
    std::uint32_t id;
    std::uint32_t size;
    bool is_list;
};

// Lays chunks one after another as a movi list holds them: each where the
// one before ended (after its pad byte, or after a list's type) unless a
// gap is asked for.
class Movi {
public:
    // Records the chunk at next_ before moving on, so given_ holds where it starts. A length of 7
    // moves next_ by 8 + 7 + 1 = 16; a length of 4 moves it by 12, with no pad.
    Movi& chunk(const char* id, std::uint32_t size) {
        given_.push_back({next_, code_word(id), size, false});
        next_ += 8 + size + (size & 1);
        return *this;
    }
    Movi& frames(std::uint64_t n, const char* id, std::uint32_t size) {
        for (std::uint64_t i = 0; i < n; ++i) chunk(id, size);
        return *this;
    }
    // Chunks of these ids and lengths in turn, `n` rounds.
    Movi& rounds(std::uint64_t n, const std::vector<std::pair<const char*, std::uint32_t>>& round,
                 std::uint64_t gap = 0) {
        for (std::uint64_t i = 0; i < n; ++i)
            for (const auto& [id, size] : round) {
                // The gap is added after each chunk of the round, not once per round. Lengths 100
                // and 50 with a gap of 2048 put the second chunk 108 + 2048 = 2156 bytes after the
                // first, and the next round 58 + 2048 = 2106 bytes after that.
                chunk(id, size);
                next_ += gap;
            }
        return *this;
    }
    // A 'rec ' list of `size` bytes; the chunks after it are its own.
    Movi& list(std::uint32_t size) {
        // The size is only recorded; next_ moves past the 12 bytes of header and list type, not
        // past the contents. That places the following chunks inside the list, so a caller that
        // wants a true size has to add up the contents itself.
        given_.push_back({next_, code_word("LIST"), size, true});
        next_ += 12;
        return *this;
    }
    Movi& gap(std::int64_t bytes) {
        // A negative gap works through unsigned wrap-around: adding the converted -40 takes 40 off
        // next_. It must stay smaller than the step of the chunk before it, or offsets would stop
        // ascending and the binary search in index_at would no longer hold.
        next_ += static_cast<std::uint64_t>(bytes);
        return *this;
    }
    Movi& at(std::uint64_t offset) {
        next_ = offset;
        return *this;
    }
    const std::vector<Given>& given() const { return given_; }

private:
    std::uint64_t next_ = 2060;  // after a movi list's type
    std::vector<Given> given_;
};

// Varies the first two letters, which gives 26 * 26 = 676 different ids before they repeat: 27
// gives "bbdc", and 676 gives "aadc" again, as 0 does.
std::string id_of(unsigned n) {
    std::string id = "00dc";
    id[0] = static_cast<char>('a' + n % 26);
    id[1] = static_cast<char>('a' + n / 26 % 26);
    return id;
}

// A named way to lay out chunks. Keeping a function rather than a finished Movi means nothing is
// built until a test's SetUp asks for it.
struct Sequence {
    const char* name;
    std::function<Movi()> make;
};

// The Movi methods return a reference to the temporary they are called on. These lambdas have a
// deduced return type, which drops the reference, so each returns a copy made before the temporary
// is gone; a reference return type here would dangle.
const Sequence sequences[] = {
    {"no chunk", [] { return Movi(); }},
    {"one chunk", [] { return Movi().chunk("00dc", 100); }},
    {"two equal chunks", [] { return Movi().frames(2, "00db", 4); }},
    {"three equal chunks", [] { return Movi().frames(3, "00db", 4); }},
    {"frames of one length", [] { return Movi().frames(5000, "00db", 4); }},
    {"frames of an odd length, padded", [] { return Movi().frames(700, "00dc", 7); }},
    {"frames of length 0", [] { return Movi().frames(300, "00dc", 0); }},
    {"video and sound alternating, constant lengths",
     [] { return Movi().rounds(3000, {{"00dc", 345600}, {"01wb", 1764}}); }},
    {"video and two sounds", [] { return Movi().rounds(900, {{"00dc", 1000}, {"01wb", 400}, {"02wb", 401}}); }},
    {"a sound of two lengths in turn",
     [] { return Movi().rounds(800, {{"00dc", 900}, {"01wb", 1764}, {"00dc", 900}, {"01wb", 1768}}); }},
    {"a pattern of five chunks",
     [] { return Movi().rounds(400, {{"00dc", 10}, {"01wb", 20}, {"00dc", 30}, {"01wb", 40}, {"02tx", 50}}); }},
    {"a constant gap after each chunk", [] { return Movi().rounds(600, {{"00dc", 100}}, 16); }},
    {"a gap after each pair", [] { return Movi().rounds(600, {{"00dc", 100}, {"01wb", 50}}, 2048); }},
    {"a run broken by a length",
     [] { return Movi().frames(100, "00dc", 64).chunk("00dc", 65).frames(100, "00dc", 64); }},
    {"a run broken by a gap", [] { return Movi().frames(100, "00dc", 64).gap(6).frames(100, "00dc", 64); }},
    {"a run broken by a list", [] { return Movi().frames(100, "00dc", 64).list(76).frames(100, "00dc", 64); }},
    {"a run broken by an id",
     [] { return Movi().frames(100, "00dc", 64).chunk("ix00", 64).frames(100, "00dc", 64); }},
    {"a run broken at every place in its period",
     [] {
         Movi movi;
         // The extra sounds number 0, 1, 2, 0, 1, 2, and their length of 61 differs from the
         // round's 60. Where there are none, the next 20 rounds follow on directly, so the first
         // two blocks form one run of 40 rounds.
         for (int at = 0; at < 6; ++at)
             movi.rounds(20, {{"00dc", 500}, {"01wb", 60}}).frames(at % 3, "01wb", 61);
         return movi;
     }},
    {"runs that end half way through a round",
     [] { return Movi().rounds(50, {{"00dc", 500}, {"01wb", 60}}).chunk("00dc", 500).chunk("02wb", 9); }},
    {"lengths that change every chunk",
     [] {
         Movi movi;
         // 7919 and 70000 share no factor and i stays below 70000, so no two chunks have the same
         // length: 0, 7919, 15838 and so on, wrapping at i = 9 to 71271 - 70000 = 1271.
         for (std::uint32_t i = 0; i < 20000; ++i) movi.chunk(i % 3 == 2 ? "01wb" : "00dc", (i * 7919) % 70000);
         return movi;
     }},
    {"rec lists of a frame and a sound each",
     [] {
         Movi movi;
         // The list size adds up its contents: 4 for the type, then a header and data for each of
         // the two chunks, 3902 in all. The next list then starts 8 + 3902 = 3910 bytes after this
         // one, which is where the chunk steps of 12 + 3008 + 890 lead.
         for (int i = 0; i < 500; ++i) movi.list(4 + 8 + 3000 + 8 + 882).chunk("00dc", 3000).chunk("01wb", 882);
         return movi;
     }},
    {"rec lists of frames of changing lengths",
     [] {
         Movi movi;
         // The frame's length is rounded up to even, so no pad byte follows it: i = 0, 1, 2, 3
         // give 100, 102, 102, 104.
         for (std::uint32_t i = 0; i < 300; ++i) movi.list(4 + 8 + 100 + i).chunk("00dc", 100 + i + (i & 1));
         return movi;
     }},
    {"more ids than a small table holds",
     [] {
         Movi movi;
         // The 700 chunks carry 676 different ids, the last 24 repeating the first 24. The loop
         // after it returns to the first 300 of them, now with one length, and the closing run
         // uses an id first seen late, "azdc".
         for (unsigned i = 0; i < 700; ++i) movi.chunk(id_of(i).c_str(), 10 + i % 5);
         for (unsigned i = 0; i < 700; ++i) movi.chunk(id_of(i % 300).c_str(), 16);
         return movi.frames(500, id_of(650).c_str(), 20);
     }},
    {"an id of four zero bytes",
     [] { return Movi().frames(3, "00dc", 10).chunk("\0\0\0\0", 10).frames(4, "\0\0\0\0", 12).chunk("00dc", 9); }},
    {"chunks that overlap the chunk before",
     [] {
         Movi movi;
         // Each chunk takes 108 bytes but the next starts 68 after it, so they overlap by 40 while
         // the offsets still ascend.
         for (int i = 0; i < 400; ++i) movi.chunk("00dc", 100).gap(-40);
         // The long chunk takes 1008 bytes and the next starts only 9 after it, so all ten short
         // ones, 10 bytes apart, lie inside it.
         return movi.chunk("00dc", 1000).gap(-999).frames(10, "00dc", 2);
     }},
    {"large gaps and offsets past 4 GiB",
     [] {
         // Only offsets and lengths are recorded, so these sizes cost no memory. The gap alone is
         // 20 GiB, which no 32-bit offset can hold, and the hundred frames after it add nearly 2
         // GiB each.
         return Movi()
             .frames(100, "00dc", 1 << 20)
             .gap(std::int64_t{5} << 32)
             .frames(100, "00dc", 0x7FFFFFF0)
             .gap(3)
             .chunk("00dc", 0xFFFFFFF0)
             .frames(50, "01wb", 20);
     }},
    {"the largest length", [] { return Movi().frames(40, "00dc", 0xFFFFFFFF); }},
    {"many short runs",
     [] {
         Movi movi;
         // Runs of 2 to 5 equal chunks, each run one byte longer in its chunks than the run
         // before, so no two neighbouring runs can be joined.
         for (std::uint32_t i = 0; i < 3000; ++i) movi.frames(2 + i % 4, "00dc", 100 + i);
         return movi;
     }},
    {"runs and lone chunks mixed",
     [] {
         Movi movi;
         for (std::uint32_t i = 0; i < 400; ++i)
             movi.rounds(i % 7, {{"00dc", 300}, {"01wb", 44}}).chunk("00dc", i).gap(i % 3).chunk("JUNK", 8);
         return movi;
     }},
    {"rounds of random periods, lengths, gaps and lists, broken at random",
     [] {
         Movi movi;
         // The fixed seed, used with plain remainders rather than a library distribution, gives
         // the same chunks on each platform, so a failure can be repeated.
         std::mt19937 random(2027);
         const char* ids[] = {"00dc", "01wb", "02wb", "ix00", "JUNK"};
         while (movi.given().size() < 40000) {
             std::vector<std::pair<const char*, std::uint32_t>> round(1 + random() % 6);
             for (auto& [id, size] : round) {
                 id = ids[random() % 5];
                 // About one length in four is drawn from the whole 32-bit range, the others stay
                 // below 5000. The round is drawn once and then repeated, so its chunks form a
                 // real pattern.
                 size = static_cast<std::uint32_t>(random() % 4 == 0 ? random() : random() % 5000);
             }
             const std::uint64_t gap = random() % 3 == 0 ? random() % 9 : 0;
             // May ask for 0 rounds, which adds nothing; the loop goes by the number of chunks,
             // not of passes, and so still reaches 40000.
             movi.rounds(random() % 12, round, gap);
             if (random() % 4 == 0) movi.list(static_cast<std::uint32_t>(random() % 9000));
             if (random() % 4 == 0) movi.gap(random() % 100);
         }
         return movi;
     }},
};

// GoogleTest finds this by the argument's type and prints the row's name in a failure, instead of
// the raw bytes of the struct.
void PrintTo(const Sequence& sequence, std::ostream* out) { *out << sequence.name; }

// Holds the same chunks twice: given_ as the expected answer and ledger_ as the thing under test.
// GoogleTest makes a new fixture for each test and row, so names marked in one test do not reach
// another.
class LedgerTest : public ::testing::TestWithParam<Sequence> {
protected:
    void SetUp() override {
        given_ = GetParam().make().given();
        for (const Given& chunk : given_) ledger_.add(chunk.offset, chunk.id, chunk.size, chunk.is_list);
    }
    // What find should give for `offset`.
    std::optional<std::uint64_t> index_at(std::uint64_t offset) const {
        // The binary search needs given_ in ascending order of offset. It stops at the first chunk
        // at or after the offset, hence the check for equality: with chunks at 2060 and 2168,
        // looking for 2061 stops at 2168 and gives nothing.
        const auto at = std::lower_bound(given_.begin(), given_.end(), offset,
                                         [](const Given& g, std::uint64_t o) { return g.offset < o; });
        if (at == given_.end() || at->offset != offset) return std::nullopt;
        return static_cast<std::uint64_t>(at - given_.begin());
    }
    void expect_chunk(const LedgerChunk& chunk, std::uint64_t index) const {
        // Guards the access to given_ below, in case the ledger hands out more chunks than it was
        // given. The assertion leaves only this helper, so callers look at HasFailure to stop.
        ASSERT_LT(index, given_.size());
        const Given& g = given_[index];
        EXPECT_EQ(chunk.index, index);
        EXPECT_EQ(chunk.offset, g.offset) << "chunk " << index;
        EXPECT_EQ(chunk.id, g.id) << "chunk " << index;
        EXPECT_EQ(chunk.size, g.size) << "chunk " << index;
        EXPECT_EQ(chunk.is_list, g.is_list) << "chunk " << index;
    }
    void expect_find(std::uint64_t offset) {
        const std::optional<LedgerChunk> found = ledger_.find(offset);
        const std::optional<std::uint64_t> index = index_at(offset);
        // A miss is a valid outcome when both sides agree on it. When they disagree, the assertion
        // returns before either optional is read.
        ASSERT_EQ(found.has_value(), index.has_value()) << "offset " << offset;
        if (found) expect_chunk(*found, *index);
    }
    // Offsets near the chunks where none stands.
    std::vector<std::uint64_t> offsets_between() const {
        std::vector<std::uint64_t> offsets{0, 1, 2059, ~std::uint64_t{0}};
        // The last candidate is the end of the chunk's data. For length 7 at 2060 that is 2075,
        // the pad byte; for length 4 it is 2072, where the next chunk may stand, so index_at
        // filters out offsets that are taken.
        for (const Given& g : given_)
            for (std::uint64_t o : {g.offset - 1, g.offset + 1, g.offset + 4, g.offset + 8 + g.size})
                if (!index_at(o)) offsets.push_back(o);
        if (!given_.empty()) offsets.push_back(given_.back().offset + 1000000);
        return offsets;
    }
    void expect_reads_back() const {
        ChunkLedger::Reader reader(ledger_);
        LedgerChunk chunk{};
        std::uint64_t index = 0;
        for (; reader.next(chunk); ++index) {
            expect_chunk(chunk, index);
            // Stops at the first wrong chunk, since one slip would otherwise be reported again for
            // thousands of chunks after it.
            if (::testing::Test::HasFailure()) return;
        }
        // Catches a reader that ends too early; the call after it checks that a finished reader
        // stays finished.
        EXPECT_EQ(index, given_.size());
        EXPECT_FALSE(reader.next(chunk));
    }

    std::vector<Given> given_;
    ChunkLedger ledger_;
};

TEST_P(LedgerTest, ReadsBackEveryChunkInOrder) {
    EXPECT_EQ(ledger_.size(), given_.size());
    if (given_.empty())
        EXPECT_FALSE(ledger_.last_offset());
    else
        EXPECT_EQ(ledger_.last_offset(), given_.back().offset);
    expect_reads_back();
    // A second reader starts again from the first chunk.
    expect_reads_back();
}

TEST_P(LedgerTest, FindsEachChunkInOrder) {
    for (const Given& g : given_) {
        expect_find(g.offset);
        if (HasFailure()) return;
    }
    // Once more from the start, as a second index of the same chunks would.
    for (const Given& g : given_) {
        expect_find(g.offset);
        if (HasFailure()) return;
    }
}

TEST_P(LedgerTest, FindsEachChunkOutOfOrder) {
    std::vector<std::uint64_t> offsets;
    for (const Given& g : given_) offsets.push_back(g.offset);
    std::vector<std::uint64_t> backwards(offsets.rbegin(), offsets.rend());
    std::vector<std::uint64_t> shuffled = offsets;
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(34));
    // Every third chunk, then the ones skipped: an index per stream.
    std::vector<std::uint64_t> strided;
    // For seven chunks the order is 0, 3, 6, 1, 4, 2, 5: steady steps forward with a jump back
    // between passes.
    for (std::size_t from = 0; from < 3; ++from)
        for (std::size_t i = from; i < offsets.size(); i += 3) strided.push_back(offsets[i]);
    for (const auto* order : {&backwards, &shuffled, &strided})
        for (std::uint64_t offset : *order) {
            expect_find(offset);
            if (HasFailure()) return;
        }
}

TEST_P(LedgerTest, FindsNothingBetweenChunks) {
    for (std::uint64_t offset : offsets_between()) {
        expect_find(offset);
        if (HasFailure()) return;
    }
    // Misses among hits, in order, as an index with dangling entries has them.
    for (const Given& g : given_) {
        // Each miss sits right before the hit on the same chunk, so a failed search that upset the
        // ledger's place would show in the next one.
        expect_find(g.offset + 2);
        expect_find(g.offset);
        if (HasFailure()) return;
    }
}

TEST_P(LedgerTest, KeepsWhichChunksWereNamed) {
    std::vector<bool> named(given_.size());
    // Compares each chunk, not only the marked ones, so a mark that spills over to a neighbour is
    // caught too. It reports the first difference and stops.
    const auto expect_named = [&] {
        for (std::uint64_t i = 0; i < given_.size(); ++i)
            if (ledger_.named(i) != named[i]) {
                ADD_FAILURE() << "chunk " << i << " named " << ledger_.named(i);
                return;
            }
    };
    expect_named();
    // Every other chunk, each by two indexes (an idx1 and an OpenDML index).
    for (int twice = 0; twice < 2; ++twice)
        for (std::uint64_t i = 0; i < given_.size(); i += 2) {
            // The second pass marks chunks already named, which has to leave them named rather
            // than switch them back.
            ledger_.mark_named(i);
            named[i] = true;
        }
    expect_named();
    std::mt19937 random(31);
    for (std::uint64_t i = 0; i < given_.size(); ++i)
        if (random() % 3 == 0) {
            ledger_.mark_named(i);
            named[i] = true;
        }
    expect_named();
    // Then all of them, in order.
    for (std::uint64_t i = 0; i < given_.size(); ++i) {
        ledger_.mark_named(i);
        named[i] = true;
    }
    expect_named();
}

TEST_P(LedgerTest, FindsChunksWhileMoreAreAdded) {
    // As OpenDML indexes inside the movi list name the chunks before them.
    ChunkLedger ledger;
    std::mt19937 random(7);
    std::size_t added = 0;
    std::size_t next = 0;  // the chunk after the last one found
    while (added < given_.size()) {
        // At least 1, so added is above 0 by the time it is used as a divisor below, and never
        // more than what is left.
        const std::size_t batch = std::min<std::size_t>(given_.size() - added, 1 + random() % 300);
        for (std::size_t i = added; i < added + batch; ++i)
            ledger.add(given_[i].offset, given_[i].id, given_[i].size, given_[i].is_list);
        added += batch;
        // An index names the chunks from the one after the last found, or
        // (every other time) from any chunk, up to any chunk added so far.
        const std::size_t first = random() % 2 ? next : random() % added;
        // The + 1 lets end reach added. With first = 10 and added = 12, end is 10, 11 or 12, and
        // 10 means this index names nothing.
        const std::size_t end = first + random() % (added - first + 1);
        for (std::size_t i = first; i < end; ++i) {
            const std::optional<LedgerChunk> found = ledger.find(given_[i].offset);
            ASSERT_TRUE(found) << "chunk " << i << " of " << added;
            expect_chunk(*found, i);
            // Marks about half of the chunks found while others are still to be added, so marking
            // has to leave later additions, searches and the final read undisturbed.
            if (random() % 2) ledger.mark_named(i);
        }
        next = end;
        // The last chunk was just found, so this asks for an offset past the end of what the
        // ledger holds, right before more chunks may be added there.
        if (end == added) {
            EXPECT_FALSE(ledger.find(given_[added - 1].offset + 1));
        }
        if (HasFailure()) return;
    }
    // After all the mixed adding, finding and marking, the ledger must still read back exactly
    // what it was given.
    ChunkLedger::Reader reader(ledger);
    LedgerChunk chunk{};
    std::uint64_t index = 0;
    for (; reader.next(chunk); ++index) {
        expect_chunk(chunk, index);
        if (HasFailure()) return;
    }
    EXPECT_EQ(index, given_.size());
}

// Runs each LedgerTest case once for each row of the table, so a new row there is covered by all
// of them.
INSTANTIATE_TEST_SUITE_P(Sequences, LedgerTest, ::testing::ValuesIn(sequences), harness::row_name);

}  // namespace
}  // namespace vornelix
