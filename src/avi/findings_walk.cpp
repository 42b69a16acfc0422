/*
 * Walks an AVI file once from front to back and reports where its structure breaks or disagrees
 * with itself. run() steps over RIFFs at the top level and over chunks inside the open lists, a
 * stack that open_list() pushes and close_list() pops. walk_chunk() hands known chunks to the
 * read_ methods, which fill the stream summaries and keep what the headers declare, while the
 * ledger collects the movi chunks that index entries are held against. Checks that need the whole
 * file wait for finish(), where late index entries must mark their chunks before the unnamed ones
 * are counted.
 */
#include "avi/findings_walk.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "avi/chunk_header.hpp"
#include "avi/chunk_ids.hpp"
#include "avi/chunk_ledger.hpp"
#include "avi/flags.hpp"
#include "avi/little_endian.hpp"
#include "avi/records.hpp"
#include "core/quoted_name.hpp"

namespace vornelix {

namespace {

namespace records = avi_records;

constexpr std::uint64_t header_size = chunk_header_size;
// A list's header is a chunk header and the list's four-byte type, 12 bytes in all. The type is
// counted in the list's length, so a length below 4 has no room for it.
constexpr std::uint64_t list_header_size = chunk_header_size + list_type_size;
// Fewer zero bytes than this where a header should stand are empty chunks, not a run.
constexpr std::uint64_t shortest_zero_run = 16;
// An OpenDML super index names few index chunks; past this many the rest are not held.
constexpr std::size_t held_super_entries = 1 << 20;

// Nothing is checked here: the caller makes sure that four bytes stand at `at`.
std::uint32_t le32(const char* at) { return static_cast<std::uint32_t>(little_endian(at, 4)); }

// A field of a record, read from bytes that hold it.
std::uint64_t field_of(Text bytes, const RecordField& field) {
    return little_endian(bytes.data() + field.offset, field.width());
}
// Whether the bytes hold the field whole.
bool holds(Text bytes, const RecordField& field) { return bytes.size() >= field.end(); }

FourCC fourcc_at(const char* at) {
    FourCC code;
    for (int i = 0; i < 4; ++i) code.bytes[i] = static_cast<unsigned char>(at[i]);
    return code;
}

// An id inside a finding's text, quoted as a name is.
std::string quoted_id(std::uint32_t id, bool utf8) {
    // Ids are read as little-endian words, so the lowest byte is the first in the file. The id
    // "00dc" is 0x63643030, and the shifts give 0x30, 0x30, 0x64, 0x63, which is "00dc" again.
    const char bytes[4] = {static_cast<char>(id), static_cast<char>(id >> 8),
                           static_cast<char>(id >> 16), static_cast<char>(id >> 24)};
    return quoted_name(Text(bytes, 4), utf8);
}

std::string count_of(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

ChunkClass class_of(std::uint32_t id) { return chunk_class(id); }
// A stream's data chunk or palette change: its id begins with the stream's number.
bool is_data(ChunkClass c) { return is_stream_data(c) || c == ChunkClass::palette_change; }
bool is_data_id(std::uint32_t id) { return is_data(class_of(id)); }
// The two lowest bytes are the first two characters: "01wb" gives 0 * 10 + 1 = 1. The result means
// something only when both are digits, so callers test the id's class first.
unsigned stream_of(std::uint32_t id) { return ((id & 0xFF) - '0') * 10 + ((id >> 8 & 0xFF) - '0'); }
bool is_frame(ChunkClass c) {
    return c == ChunkClass::compressed_video || c == ChunkClass::uncompressed_video;
}
bool is_palette_change(std::uint32_t id) { return class_of(id) == ChunkClass::palette_change; }

// The class of the id met last, kept: a movi and its index give the same few
// ids over and over.
class KeptClass {
public:
    ChunkClass of(std::uint32_t id) {
        if (id != id_) {
            id_ = id;
            class_ = class_of(id);
        }
        return class_;
    }

private:
    std::uint32_t id_ = 0;
    ChunkClass class_ = ChunkClass::other;  // of the id 0
};

// Printable ASCII in all four bytes: where a chunk header plausibly stands.
bool plausible_id(Text bytes) {
    // Bytes from 128 up are refused whether char is signed or not: as negative numbers they are
    // below 0x20, as positive ones above 0x7E. An empty text would pass, so callers hand over four
    // bytes.
    for (char c : bytes)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Whether the byte after an odd-length chunk is its pad byte, from `next`:
// that byte and the four after it (fewer where the file ends). It is not
// when no header stands after it and one stands at it; the last byte of its
// list is always the pad.
bool pad_byte_stands(Text next, bool last_of_list) {
    // With the bytes 00 "00dc", a header stands after the first byte, which is the pad. With
    // "01wb" 10 (hex), the four bytes after the first are not all printable while the first four
    // are, so the header already stands here and the pad is missing. In doubt the byte counts as a
    // pad.
    return last_of_list || next.size() < 1 + 4 || plausible_id(next.substr(1, 4)) ||
           !plausible_id(next.substr(0, 4));
}

enum class ListKind : std::uint8_t { riff, hdrl, strl, movi, rec, odml, other };

// One level of the stack of open lists. The two ends differ when a list runs past its parent:
// `end` bounds the walk, while declared_end is needed to tell what is missing at the file's end
// and whether a pad byte follows.
struct OpenList {
    std::uint64_t offset;
    std::uint64_t declared_end;  // where its length says it ends
    std::uint64_t end;           // where it ends within its parent
    std::uint32_t id, type;
    ListKind kind;
    bool within_movi;  // it is a movi or lies inside one
    // What this list sums up once for all its chunks.
    std::uint64_t pad_first = 0, pad_count = 0;
    std::uint64_t unknown_first = 0, unknown_count = 0;
};

// A movi list and the chunks of the ledger it holds.
struct MoviList {
    std::uint64_t offset;
    // Half-open: first_chunk is inside, end_chunk is not. Both are set to the ledger's size when
    // the movi opens, and close_list() moves end_chunk on.
    std::uint64_t first_chunk, end_chunk;  // ledger indexes
    std::size_t riff;                      // which RIFF holds it, from 0
};

struct SuperEntry {
    std::uint64_t at;  // the entry's own offset
    std::uint64_t offset;
    std::uint32_t size;
    std::uint32_t chunk_id;
};

// `size` is the length field as it stands in the file, without the 8 bytes of the chunk's header;
// check_super_entries() adds them where it needs them.
struct IndexChunk {
    std::uint64_t offset;
    std::uint32_t id, size;
};

// An OpenDML entry that names a chunk further on than the walk has been.
struct PendingEntry {
    std::uint64_t at, target;
    std::uint32_t id, size;
    std::uint64_t index_offset;  // its ix## chunk's, whose dangling entries it joins
};

// A chunk being walked: where it starts and where its length says it ends.
struct RunningChunk {
    std::uint64_t offset;
    std::uint32_t id;
    std::uint64_t declared_end;
};

// Gathers the bad entries of one index into one finding. `first` means nothing while `count` is 0,
// so users test `count++ == 0` and store the offset only for the first bad entry.
struct DanglingTally {
    std::uint64_t first = 0, count = 0;
};

// One walk over one file; its state is not reset, so run() is for one call. The methods share the
// reader's position: look() leaves it where it is, take() and skip() move it on, and each method
// relies on where the one before it stopped.
class Walk {
public:
    Walk(HeaderReader& file, FileCheck& check) : file_(file), check_(check) {}
    void run();

private:
    void find(FindingCode code, std::uint64_t offset, std::string text, std::uint64_t count = 1,
              std::uint64_t bytes = 0) {
        check_.findings.add({code, offset, count, bytes, std::move(text)});
    }
    bool walk_top_level();
    void walk_in_list();
    // Data chunks of a movi whose header, body and pad the reader already
    // holds, walked without a read each; gives whether it walked one.
    bool walk_held_data_chunks(OpenList& list);
    void open_list(std::uint64_t offset, std::uint32_t id, std::uint32_t size, std::uint64_t end);
    void close_list();
    void walk_chunk(std::uint64_t offset, std::uint32_t id, std::uint32_t size, std::uint64_t end);
    // After an odd-length chunk ended at `at` inside its list: over its pad byte.
    void step_over_pad(std::uint64_t at, std::uint64_t list_end);
    // Zero bytes from `at` to `end` (or the file's end) of at least the
    // shortest run: told and stepped over.
    bool step_over_zero_run(std::uint64_t at, std::uint64_t end);
    // The file ended at the position reached, inside `chunk` if one is
    // being walked: what runs past it is told once.
    void file_ended(const RunningChunk* chunk = nullptr);
    // Reads up to n bytes of a chunk's body whose end is `end`.
    Text look_body(std::size_t n, std::uint64_t end);

    void read_avih(std::uint64_t offset, std::uint32_t size, std::uint64_t end);
    void read_strh(std::uint64_t offset, std::uint32_t size, std::uint64_t end);
    void read_strf(std::uint64_t offset, std::uint32_t size, std::uint64_t end);
    void read_dmlh(std::uint64_t offset, std::uint32_t size, std::uint64_t end);
    void read_vprp(std::uint64_t offset, std::uint32_t size, std::uint64_t end);
    void read_palette_change(std::uint64_t offset, std::uint32_t size, std::uint64_t end);
    void read_idx1(std::uint64_t offset, std::uint32_t size, std::uint64_t end);
    void read_opendml_index(std::uint64_t offset, std::uint32_t id, std::uint32_t size,
                            std::uint64_t end);
    // A stream's data chunk (not a palette change) of a movi.
    void count_data_chunk(std::uint64_t offset, ChunkClass c, std::uint32_t id, std::uint32_t size);
    // An index entry's chunk held against the ledger; marks it named.
    // `c` is the class of `id`, which the caller has at hand.
    bool entry_names_chunk(std::uint64_t target, std::uint32_t id, ChunkClass c, std::uint32_t size);
    // `stream` must be below the number of streams, as it is used as an index unchecked. Key
    // frames are counted apart for the two kinds of index, since a file may have both and name a
    // frame in each. The first-frame test is shared, so just the first entry met for a stream is
    // judged.
    void indexed_frame(unsigned stream, bool key, bool opendml, std::uint64_t at) {
        StreamSummary& summary = check_.streams[stream];
        (opendml ? summary.key_frames_opendml : summary.key_frames_idx1) += key;
        if (!first_frame_seen_[stream]) first_indexed_frame(stream, key, at);
    }
    void first_indexed_frame(unsigned stream, bool key, std::uint64_t at);
    void tell_dangling(const DanglingTally& tally, std::uint64_t index_offset, std::uint32_t index_id);

    void finish();
    void check_pending_entries();
    void check_super_entries();
    void check_unindexed_chunks();
    void check_counts();

    // Gives null outside a strl list, and a strh or strf is then passed over. The pointer leads
    // into a vector that grows with later strl lists, so it must not be kept beyond the chunk
    // being read.
    StreamSummary* current_stream() {
        return in_strl_ && !check_.streams.empty() ? &check_.streams.back() : nullptr;
    }
    bool in_movi() const { return depth_ > 0 && open_[depth_ - 1].within_movi; }

    // Asks for the UTF-8 setting at the first id quoted and then clears the function pointer, so
    // it is asked once at most and not at all for a file whose findings quote no id. The method
    // can be const because the setting lies in the caller's FileCheck.
    std::string quote(std::uint32_t id) const {
        if (check_.utf8_at_first_quote) {
            check_.utf8 = check_.utf8_at_first_quote();
            check_.utf8_at_first_quote = nullptr;
        }
        return quoted_id(id, check_.utf8);
    }

    HeaderReader& file_;
    FileCheck& check_;
    // A fixed array, so references into it stay valid while lists are opened. open_list() refuses
    // to enter a list when depth_ has reached the array's size, which keeps open_[depth_] in
    // range.
    OpenList open_[deepest_checked_list];
    std::size_t depth_ = 0;
    bool ended_ = false;     // the file ended before the walk
    bool stopped_ = false;   // nothing more to walk (the file is not an AVI)
    std::size_t riffs_ = 0;  // RIFFs entered
    bool in_strl_ = false;
    bool in_first_hdrl_ = false;
    bool hdrl_seen_ = false;
    // Keeps a stretch of zeros from being measured again at each of its empty chunks. If 800 zero
    // bytes were seen before other data, the 100 zero headers in them are walked without another
    // scan.
    std::uint64_t zeros_until_ = 0;  // bytes known zero up to here

    // What the headers declare.
    bool has_avih_ = false;   // the first RIFF's avih was met
    bool avih_read_ = false;  // and it holds the fields held against the file
    std::uint64_t avih_offset_ = 0;
    std::uint32_t avih_flags_ = 0, avih_total_frames_ = 0, avih_streams_ = 0;
    bool has_dmlh_ = false;
    std::uint64_t dmlh_offset_ = 0;
    std::uint32_t dmlh_total_frames_ = 0;
    std::size_t strl_count_ = 0;  // check_.streams' size, asked of every chunk and entry

    ChunkLedger ledger_;
    std::vector<MoviList> movis_;
    // One flag for each RIFF entered, so riffs_ - 1 is the index of the current one.
    std::vector<bool> riff_has_idx1_;
    bool has_idx1_ = false, has_opendml_index_ = false;
    std::vector<SuperEntry> super_entries_;
    std::vector<IndexChunk> index_chunks_;
    // The ledger knows just the chunks already passed, so an entry that points further on cannot
    // be judged when it is read. It waits here until finish().
    std::vector<PendingEntry> pending_;
    std::vector<bool> first_frame_seen_;
    // The movis' data chunks of a stream with a strl, and how many of them
    // the indexes name: when every one is named, none can be unindexed, and
    // the usual file needs no second pass over the ledger. They do not hold
    // once a strl follows a movi, whose chunks were counted against fewer streams.
    bool data_counts_hold_ = true;
    std::uint64_t data_chunks_ = 0, named_data_chunks_ = 0;
};

void Walk::run() {
    const Text start = file_.look(list_header_size);
    if (start.empty()) {
        find(FindingCode::file_empty, 0, "the file holds no byte");
        return;
    }
    // An empty file and one that does not start with RIFF return before finish(), so each gives a
    // single finding and no follow-ups about missing headers or counts.
    if (start.size() < 4 || start.substr(0, 4) != "RIFF") {
        find(FindingCode::not_riff, 0, "the file does not start with a RIFF header", 1,
             start.size());
        return;
    }
    // Nested lists are worked off by this loop and the stack in open_, not by recursion, so
    // nesting costs no call depth. Each step may open or close a list, which is why depth_ is
    // asked again every time.
    while (!ended_ && !stopped_) {
        if (depth_ == 0) {
            if (!walk_top_level()) break;
        } else {
            walk_in_list();
        }
    }
    while (depth_ > 0) close_list();
    // The lists still open at the file's end have to be closed first: close_list() tells their
    // summed pad and unknown-stream findings and sets the end_chunk that check_unindexed_chunks()
    // needs.
    finish();
}

// Gives false once nothing follows.
bool Walk::walk_top_level() {
    const std::uint64_t at = file_.position();
    const Text header = file_.look(list_header_size);
    if (header.empty()) return false;
    if (header.size() >= 4 && header.substr(0, 4) == "RIFF") {
        if (header.size() < list_header_size) {
            find(FindingCode::header_cut, at,
                 "the file ends inside the RIFF header at offset " + std::to_string(at) + ", " +
                     count_of(header.size(), "byte", "bytes") + " into it",
                 1, header.size());
            file_.take(header.size());
            // Below 8 bytes there is no length to measure with, so the cut header is all that can
            // be told. With 10 bytes of a RIFF at offset 0 whose length is 100, the declared end
            // is 108 and 98 bytes are told missing as well.
            if (header.size() < header_size) {
                ended_ = true;
                return false;
            }
            // The RIFF runs past the end too.
            const RunningChunk riff{at, avi_ids::riff, at + header_size + le32(header.data() + 4)};
            file_ended(&riff);
            return false;
        }
        const std::uint32_t size = le32(header.data() + 4);
        file_.take(header_size);
        if (size < list_type_size) {
            find(FindingCode::list_too_short, at,
                 "the RIFF (length " + std::to_string(size) + ") is too short for its type");
            if (file_.skip(size) < size) file_ended();
            else if (size % 2 == 1) step_over_pad(at + header_size + size, UINT64_MAX);
            return !ended_;
        }
        // The top level has no parent, so UINT64_MAX stands for the parent's end and the RIFF's
        // own length decides where it ends.
        open_list(at, avi_ids::riff, size, UINT64_MAX);
        return true;
    }
    if (step_over_zero_run(at, UINT64_MAX)) return false;
    // Whatever stands after the last RIFF: its length is the rest of the file.
    std::uint64_t length = 0;
    // The input's length is not known beforehand, so it is skipped in steps of one look's size
    // until a step gives 0.
    for (std::uint64_t step; (step = file_.skip(file_.look_limit())) > 0;) length += step;
    find(FindingCode::trailing_data, at,
         count_of(length, "byte", "bytes") + " after the last RIFF are not a RIFF", 1, length);
    return false;
}

void Walk::walk_in_list() {
    OpenList& list = open_[depth_ - 1];
    const std::uint64_t at = file_.position();
    // A list is closed when the walk comes back to its end, not when its last chunk is done. That
    // treats a list without chunks in the same way, and lets several lists that end at one offset
    // close one after another.
    if (at >= list.end) return close_list();
    // The quick way is tried first. When it gives false it has taken nothing, so the code below
    // finds the position and the list unchanged.
    if (list.within_movi && walk_held_data_chunks(list)) return;
    const std::uint64_t room = list.end - at;
    const Text header = file_.look(header_size);
    // Tells the file's end from the list's. With 20 bytes of room and 3 left in the file, the
    // header is cut; with 5 of room and 3 left, just the end of the file is told, as no header was
    // due. With 5 of room and more file after it, this test fails and the scrap test below
    // applies.
    if (header.size() < header_size && header.size() < room) {
        // The file ends where the list says more follows.
        if (!header.empty() && room >= header_size)
            find(FindingCode::header_cut, at,
                 "the file ends inside the chunk header at offset " + std::to_string(at) + ", " +
                     count_of(header.size(), "byte", "bytes") + " into it",
                 1, header.size());
        // What is left is taken so that the position is the file's true end, from which
        // file_ended() counts the missing bytes.
        file_.take(header.size());
        return file_ended();
    }
    if (room < header_size) {
        find(FindingCode::list_scrap, at,
             "the last " + count_of(room, "byte", "bytes") + " of the list at offset " +
                 std::to_string(list.offset) + " are too few for a chunk header",
             1, room);
        file_.skip(room);
        return;
    }
    // Read before the run of zeros is looked at, which may move the header's bytes.
    const std::uint32_t id = le32(header.data());
    const std::uint32_t size = le32(header.data() + 4);
    // An id and length of 0 may be an empty chunk or the start of a run of zeros. The scan is left
    // out below zeros_until_, where it is known that other bytes follow; there the zeros are
    // walked as empty chunks.
    if (id == 0 && size == 0 && at >= zeros_until_ && step_over_zero_run(at, list.end)) return;
    const std::uint64_t declared_end = at + header_size + size;
    std::uint64_t end = declared_end;
    // The chunk is cut to its list for the walk. In a list that ends at 1000, a chunk at 900 with
    // length 200 declares its end at 1108; 108 bytes are told as running over, and `end` becomes
    // 1000. The sums are in 64 bits, so a length near 4 GiB does not wrap them.
    if (declared_end > list.end) {
        find(FindingCode::chunk_past_parent, at,
             "the chunk " + quote(id) + " (length " + std::to_string(size) + ") runs " +
                 count_of(declared_end - list.end, "byte", "bytes") + " past the end of its " +
                 quote(list.id) + " at offset " + std::to_string(list.offset),
             1, declared_end - list.end);
        end = list.end;
    }
    if (id == avi_ids::list || id == avi_ids::riff) {
        // The second test is for a list cut by its parent: at 990 in a parent that ends at 1000 it
        // may declare a length of 50 and still have 10 bytes, too few for the 12 of its header and
        // type.
        if (size < 4 || end - at < list_header_size) {
            find(FindingCode::list_too_short, at,
                 "the " + quote(id) + " (length " + std::to_string(size) +
                     ") is too short for its type");
            file_.take(header_size);
            const RunningChunk running{at, id, declared_end};
            if (file_.skip(end - at - header_size) < end - at - header_size) return file_ended(&running);
            if (end == declared_end && size % 2 == 1) step_over_pad(end, list.end);
            return;
        }
        const Text with_type = file_.look(list_header_size);
        if (with_type.size() < list_header_size) {
            file_.take(with_type.size());
            const RunningChunk running{at, id, declared_end};
            return file_ended(&running);
        }
        // Takes the 8 bytes of id and length but not the type, which open_list() looks at again
        // and takes itself.
        file_.take(header_size);
        return open_list(at, id, size, end);
    }
    file_.take(header_size);
    walk_chunk(at, id, size, end);
}

bool Walk::walk_held_data_chunks(OpenList& list) {
    // Whatever this cannot settle from the held bytes alone (a list, an
    // index, a palette change, a chunk past its list, a window that ends
    // inside a chunk or before the bytes that tell its pad) is left where it
    // stands for the walk chunk by chunk, which tells it.
    const Text window = file_.held();
    const std::uint64_t start = file_.position();
    std::size_t used = 0;
    KeptClass kept;
    // Each break stands before the ledger and the counts are touched, so the chunk that stops the
    // loop leaves no trace. walk_in_list() can then take it up from its header without anything
    // being counted twice.
    for (;;) {
        const std::uint64_t at = start + used;
        if (at >= list.end || list.end - at < header_size || window.size() - used < header_size) break;
        const char* header = window.data() + used;
        // A data id begins with two digits, so its header is never zeros.
        const std::uint32_t id = le32(header);
        const ChunkClass c = kept.of(id);
        if (!is_stream_data(c)) break;
        const std::uint32_t size = le32(header + 4);
        const std::uint64_t end = at + header_size + size;
        if (end > list.end) break;
        const std::uint64_t body_end = used + header_size + std::uint64_t{size};
        if (body_end > window.size()) break;
        bool pad_missing = false;
        std::size_t pad = 0;
        if (size % 2 == 1 && end < list.end) {
            // Judging the pad needs the byte after the body and four more. A chunk of length 5 at
            // the window's start has its body end at 13, so 18 bytes must be held. An odd chunk
            // that ends exactly with its list has no room for a pad and skips this.
            if (window.size() - body_end < 1 + 4) break;
            if (pad_byte_stands(window.substr(body_end, 1 + 4), end + 1 == list.end))
                pad = 1;
            else
                pad_missing = true;
        }
        // The same bookkeeping as in walk_chunk(), in the same order; a change to one has to be
        // made in the other, or the results would depend on how much the reader happens to hold.
        ledger_.add(at, id, size, false);
        count_data_chunk(at, c, id, size);
        if (pad_missing && list.pad_count++ == 0) list.pad_first = end;
        used = static_cast<std::size_t>(body_end) + pad;
    }
    if (used == 0) return false;
    // All the walked chunks are taken in one step. `window` must not be used after this, as the
    // reader may then move its bytes.
    file_.take(used);
    return true;
}

void Walk::open_list(std::uint64_t offset, std::uint32_t id, std::uint32_t size, std::uint64_t end) {
    const Text type_bytes = file_.look(4);
    // The caller saw the type; a look that now comes back short is a walk
    // stopped beside a view that has ended: nothing more is read.
    if (type_bytes.size() < 4) {
        stopped_ = true;
        return;
    }
    const std::uint32_t type = le32(type_bytes.data());
    file_.take(4);
    OpenList list{};
    list.offset = offset;
    list.declared_end = offset + header_size + size;
    // A list never reaches past its parent: one that declares its end at 1108 in a parent ending
    // at 1000 is walked to 1000. declared_end keeps the 1108.
    list.end = std::min(list.declared_end, end);
    list.id = id;
    list.type = type;
    list.kind = ListKind::other;
    // The new list is not on the stack yet, so in_movi() still speaks of the parent here and
    // further down. A movi sets the flag for itself below.
    list.within_movi = in_movi();
    if (id == avi_ids::riff) {
        list.kind = ListKind::riff;
        // Just the first RIFF decides whether the file is an AVI; later ones are entered whatever
        // their form type is.
        if (riffs_ == 0 && type != avi_ids::avi) {
            find(FindingCode::not_avi, offset,
                 "the RIFF's form type is " + quote(type) + ", not 'AVI '");
            stopped_ = true;
            return;
        }
        ++riffs_;
        riff_has_idx1_.push_back(false);
    } else if (type == avi_ids::hdrl) {
        list.kind = ListKind::hdrl;
    } else if (type == avi_ids::strl) {
        list.kind = ListKind::strl;
    } else if (type == avi_ids::movi) {
        list.kind = ListKind::movi;
        list.within_movi = true;
    } else if (type == avi_ids::rec && in_movi()) {
        list.kind = ListKind::rec;
    } else if (type == avi_ids::odml) {
        list.kind = ListKind::odml;
    }
    // Adds lists that lie inside a movi, such as 'rec ' lists, because an index may name them. A
    // movi at the usual place is not added, as its parent is no movi.
    if (in_movi()) ledger_.add(offset, id, size, true);
    // Tested after the ledger entry, so an index entry that names the list still finds it. The
    // body is skipped without being looked into, and the list is not pushed, so close_list() is
    // not called for it.
    if (depth_ == deepest_checked_list) {
        find(FindingCode::nesting_too_deep, offset,
             "the " + quote(id) + " " + quote(type) + " is nested deeper than " +
                 std::to_string(deepest_checked_list) + " lists and is not entered");
        const std::uint64_t body = list.end - file_.position();
        if (file_.skip(body) < body) file_ended();
        return;
    }
    switch (list.kind) {
    case ListKind::hdrl:
        // Streams are numbered by the strl lists of the first hdrl in the first RIFF. A further
        // hdrl gets false here, so its strl lists add no streams and shift no numbers.
        in_first_hdrl_ = !hdrl_seen_ && riffs_ == 1;
        hdrl_seen_ = true;
        break;
    case ListKind::strl:
        in_strl_ = true;
        if (in_first_hdrl_) {
            ++strl_count_;
            // strl_count_, check_.streams and first_frame_seen_ grow together here, so a stream
            // number below strl_count_ is a valid index into both vectors.
            check_.streams.emplace_back();
            if (!movis_.empty()) data_counts_hold_ = false;
            first_frame_seen_.push_back(false);
        }
        break;
    case ListKind::movi:
        movis_.push_back({offset, ledger_.size(), ledger_.size(), riffs_ - 1});
        break;
    default:
        break;
    }
    open_[depth_++] = list;
}

void Walk::close_list() {
    // Copied and popped first, so that open_[depth_ - 1] at the end of this method is the parent,
    // inside which the pad byte would stand.
    const OpenList list = open_[--depth_];
    if (list.pad_count > 0)
        find(FindingCode::pad_missing, list.pad_first,
             count_of(list.pad_count, "odd-length chunk is", "odd-length chunks are") +
                 " not followed by a pad byte in the " + quote(list.id) + " " +
                 quote(list.type) + " at offset " + std::to_string(list.offset) +
                 "; the next header stands one byte early",
             list.pad_count);
    if (list.unknown_count > 0)
        find(FindingCode::unknown_stream, list.unknown_first,
             count_of(list.unknown_count, "data chunk names", "data chunks name") +
                 " a stream that has no strl, in the movi at offset " +
                 std::to_string(list.offset),
             list.unknown_count);
    switch (list.kind) {
    case ListKind::strl:
        in_strl_ = false;
        break;
    case ListKind::hdrl:
        in_first_hdrl_ = false;
        break;
    case ListKind::movi:
        movis_.back().end_chunk = ledger_.size();
        break;
    default:
        break;
    }
    if (ended_) return;
    // A list's pad byte, as any odd-length chunk's.
    const std::uint64_t reached = file_.position();
    // The 8 header bytes do not change whether a number is odd, so the span can stand for the
    // length: a list at 100 with length 7 ends at 115, and 15 is odd. A pad is looked for only
    // when the walk stopped exactly at the declared end; a list cut by its parent stops short of
    // it.
    if ((list.declared_end - list.offset) % 2 == 1 && reached == list.declared_end)
        step_over_pad(reached, depth_ == 0 ? UINT64_MAX : open_[depth_ - 1].end);
}

void Walk::file_ended(const RunningChunk* chunk) {
    // The first call counts. Later ones would repeat the same loss for the lists around it.
    if (ended_) return;
    ended_ = true;
    const std::uint64_t at = file_.position();
    // What runs past the end is one chain, each chunk holding the next: told
    // once, at the outermost.
    std::uint64_t count = 0;
    std::optional<RunningChunk> outermost;
    // open_ runs from the outermost list inwards, so the first hit is the outermost. In a file of
    // 500 bytes with a RIFF declared to 1000, a movi to 990 and a chunk to 600, one finding stands
    // at the RIFF, with 3 chunks running over and 500 bytes missing.
    for (std::size_t i = 0; i < depth_; ++i)
        if (open_[i].declared_end > at) {
            if (!outermost) outermost = RunningChunk{open_[i].offset, open_[i].id, open_[i].declared_end};
            ++count;
        }
    if (chunk && chunk->declared_end > at) {
        if (!outermost) outermost = *chunk;
        ++count;
    }
    if (!outermost) return;
    const std::uint64_t missing = outermost->declared_end - at;
    find(FindingCode::chunk_past_end, outermost->offset,
         "the chunk " + quote(outermost->id) + " (length " +
             std::to_string(outermost->declared_end - outermost->offset - header_size) +
             ") runs past the end of the file, " + count_of(missing, "byte", "bytes") +
             " missing; " + count_of(count, "chunk runs", "chunks run") + " past the end",
         count, missing);
}

// The position must not be past `end`, or the subtraction would wrap. Fewer bytes than asked mean
// either a short chunk or the file's end; callers tell them apart by the chunk's `size`, and leave
// the second case to file_ended().
Text Walk::look_body(std::size_t n, std::uint64_t end) {
    const std::uint64_t left = end - file_.position();
    return file_.look(static_cast<std::size_t>(std::min<std::uint64_t>(n, left)));
}

void Walk::step_over_pad(std::uint64_t at, std::uint64_t list_end) {
    // A chunk that ends exactly with its list has no room for a pad byte inside it, and none is
    // asked for.
    if (at >= list_end) return;
    const Text next = file_.look(1 + 4);
    if (next.empty()) return;  // the file ends here
    if (pad_byte_stands(next, at + 1 == list_end)) {
        file_.take(1);
        return;
    }
    // At the top level there is no open list to sum up in, so the finding is made at once. Inside
    // a list it is just counted, and close_list() makes one finding of them all, at the first
    // offset.
    if (depth_ == 0) {
        find(FindingCode::pad_missing, at,
             "the odd-length RIFF before offset " + std::to_string(at) +
                 " is not followed by a pad byte; the next header stands one byte early");
        return;
    }
    OpenList& list = open_[depth_ - 1];
    if (list.pad_count++ == 0) list.pad_first = at;
}

bool Walk::step_over_zero_run(std::uint64_t at, std::uint64_t end) {
    // Looked at a window at a time. A window all zeros is taken whole: its
    // bytes are empty chunks whatever follows them, so nothing taken needs
    // giving back.
    for (;;) {
        const std::uint64_t position = file_.position();
        // The request is already cut to `end`, so a window shorter than it can only mean that the
        // input has no more bytes.
        const std::uint64_t asked = std::min<std::uint64_t>(end - position, file_.look_limit());
        const Text window = file_.look(static_cast<std::size_t>(asked));
        std::size_t zeros = 0;
        while (zeros < window.size() && window[zeros] == 0) ++zeros;
        const std::uint64_t run = position + zeros - at;
        if (zeros < window.size()) {
            // Something other than zeros follows.
            zeros_until_ = position + zeros;
            // In the first window nothing has been taken yet, so the caller can go on with the
            // header it has already read.
            if (position == at) return false;
            // Just whole headers of 8 zero bytes are taken: of 21 zeros 16 go, and the 5 left are
            // the start of the next header, whose id may well begin with zeros.
            file_.take(zeros / header_size * header_size);
            return true;
        }
        const bool file_end = window.size() < asked;
        if (file_end || position + zeros == end) {
            // A short run is left to the ordinary walk. With 12 zero bytes before the end of a
            // list, that walk finds one empty chunk and then 4 bytes of scrap.
            if (run < shortest_zero_run) {
                zeros_until_ = position + zeros;
                return false;
            }
            file_.take(zeros);
            find(FindingCode::zero_run, at,
                 count_of(run, "zero byte stands", "zero bytes stand") +
                     " where a chunk header should, up to the end of " +
                     (file_end || depth_ == 0
                          ? std::string("the file")
                          : "the " + quote(open_[depth_ - 1].id) + " at offset " +
                                std::to_string(open_[depth_ - 1].offset)),
                 1, run);
            if (file_end) file_ended();
            return true;
        }
        file_.take(zeros);
    }
}

void Walk::walk_chunk(std::uint64_t offset, std::uint32_t id, std::uint32_t size,
                      std::uint64_t end) {
    // Carries the declared end, not the one cut to the list, so that file_ended() counts all the
    // bytes the chunk's length promised.
    const RunningChunk running{offset, id, offset + header_size + size};
    const bool movi = in_movi();
    const ChunkClass c = class_of(id);
    if (movi) {
        // Chunks of any id are entered, index chunks and unknown ones too, since the ledger is
        // asked by offset and an entry may point at any of them.
        ledger_.add(offset, id, size, false);
        if (is_stream_data(c)) count_data_chunk(offset, c, id, size);
    }
    const OpenList& list = open_[depth_ - 1];
    // The place counts as much as the id: a strh outside a strl, or a second avih, matches no
    // branch here and is skipped like an unknown chunk. An idx1 or an OpenDML index is read
    // wherever it stands.
    if (id == avi_ids::avih && list.kind == ListKind::hdrl && in_first_hdrl_ && !has_avih_)
        read_avih(offset, size, end);
    else if (id == avi_ids::strh && list.kind == ListKind::strl)
        read_strh(offset, size, end);
    else if (id == avi_ids::strf && list.kind == ListKind::strl)
        read_strf(offset, size, end);
    else if (id == avi_ids::vprp && list.kind == ListKind::strl)
        read_vprp(offset, size, end);
    else if (id == avi_ids::dmlh && list.kind == ListKind::odml && !has_dmlh_)
        read_dmlh(offset, size, end);
    else if (id == avi_ids::idx1)
        read_idx1(offset, size, end);
    else if (id == avi_ids::indx || c == ChunkClass::standard_index)
        read_opendml_index(offset, id, size, end);
    else if (movi && c == ChunkClass::palette_change)
        read_palette_change(offset, size, end);
    // Some read_ methods just look at the body while the index readers take part of it, so what
    // remains is measured from the position and not from `size`.
    const std::uint64_t left = end - file_.position();
    if (file_.skip(left) < left) return file_ended(&running);
    // A chunk cut by its list ends where the list ends, so a pad is looked for only after a chunk
    // that reached its own declared end.
    if (end == running.declared_end && size % 2 == 1) step_over_pad(end, list.end);
}

inline void Walk::count_data_chunk(std::uint64_t offset, ChunkClass c, std::uint32_t id,
                            std::uint32_t size) {
    const unsigned number = stream_of(id);
    if (number < strl_count_) {
        StreamSummary& stream = check_.streams[number];
        ++stream.chunks;
        ++data_chunks_;
        stream.bytes += size;
        stream.largest = std::max<std::uint64_t>(stream.largest, size);
        if (is_frame(c) && stream.is_video()) {
            ++stream.frames;
            // Frames of the first RIFF are counted apart because the avih's total is held against
            // them, while the dmlh's total is held against the frames of the whole file.
            if (riffs_ == 1) ++stream.first_riff_frames;
        }
        return;
    }
    // The innermost list may be a 'rec ', so the search climbs to the nearest movi. Unknown
    // streams are thus told once for each movi and not once for each small list in it.
    for (std::size_t i = depth_; i > 0; --i) {
        OpenList& list = open_[i - 1];
        if (list.kind != ListKind::movi) continue;
        if (list.unknown_count++ == 0) list.unknown_first = offset;
        return;
    }
}

void Walk::read_avih(std::uint64_t offset, std::uint32_t size, std::uint64_t end) {
    constexpr const auto& avih = records::main_header;
    // Set before the length is tested, so that a later avih is not read in place of a short first
    // one.
    has_avih_ = true;
    avih_offset_ = offset;
    const Text bytes = look_body(avih.size, end);
    if (size < avih.size)
        find(FindingCode::header_short, offset,
             "the avih holds " + count_of(size, "byte", "bytes") + ", fewer than its " +
                 std::to_string(avih.size));
    // The counts are held against the file only when the header holds them.
    avih_read_ = holds(bytes, avih.field("dwStreams"));
    // dwStreams stands after dwFlags and dwTotalFrames, so bytes that hold it hold all three.
    // Without it avih_read_ stays false, and check_counts() compares nothing from this header.
    if (!avih_read_) return;
    avih_flags_ = static_cast<std::uint32_t>(field_of(bytes, avih.field("dwFlags")));
    avih_total_frames_ = static_cast<std::uint32_t>(field_of(bytes, avih.field("dwTotalFrames")));
    avih_streams_ = static_cast<std::uint32_t>(field_of(bytes, avih.field("dwStreams")));
}

void Walk::read_strh(std::uint64_t offset, std::uint32_t size, std::uint64_t end) {
    constexpr const auto& strh = records::stream_header;
    // Older writers end the stream header before its frame rectangle.
    constexpr std::size_t shortest = strh.size_before("rcFrame");
    StreamSummary* stream = current_stream();
    if (!stream || stream->has_strh) return;
    const Text bytes = look_body(strh.size, end);
    if (size < shortest)
        find(FindingCode::header_short, offset,
             "the strh holds " + count_of(size, "byte", "bytes") + ", fewer than its " +
                 std::to_string(shortest));
    // fccType stands before fccHandler, so this one test covers both codes. A header too short for
    // them leaves the stream's summary as it was.
    if (!holds(bytes, strh.field("fccHandler"))) return;
    // Set only when dwLength is there, because check_counts() compares that length for each stream
    // that has this flag; a cut header would otherwise be held against a length of 0.
    stream->has_strh = holds(bytes, strh.field("dwLength"));
    stream->strh_offset = offset;
    stream->type = fourcc_at(bytes.data() + strh.field("fccType").offset);
    stream->handler = fourcc_at(bytes.data() + strh.field("fccHandler").offset);
    // A field beyond the bytes at hand reads as 0. For dwSuggestedBufferSize that also turns its
    // check off, since check_counts() passes over a suggestion of 0.
    const auto dword = [&](const RecordField& field) {
        return holds(bytes, field) ? static_cast<std::uint32_t>(field_of(bytes, field)) : 0u;
    };
    stream->scale = dword(strh.field("dwScale"));
    stream->rate = dword(strh.field("dwRate"));
    stream->length = dword(strh.field("dwLength"));
    stream->suggested_buffer = dword(strh.field("dwSuggestedBufferSize"));
    stream->sample_size = dword(strh.field("dwSampleSize"));
}

void Walk::read_strf(std::uint64_t offset, std::uint32_t size, std::uint64_t end) {
    constexpr const auto& bitmap = records::bitmap_info_header;
    constexpr const auto& wave = records::wave_format;
    // WAVEFORMATEX without its cbSize, as PCM's WAVEFORMAT and PCMWAVEFORMAT end.
    constexpr std::size_t shortest_wave = wave.size_before("cbSize");
    constexpr std::size_t extensible_size = wave.size + records::wave_format_extension.size;
    constexpr std::uint16_t extensible_tag = 0xFFFE;
    StreamSummary* stream = current_stream();
    if (!stream || stream->has_format) return;
    // Looks at enough for the larger of the two layouts, as the branches below share these bytes.
    const Text bytes = look_body(std::max(bitmap.size, extensible_size), end);
    const auto short_format = [&](const char* what, std::size_t needed) {
        find(FindingCode::format_short, offset,
             "the strf holds " + count_of(size, "byte", "bytes") + ", fewer than the " +
                 std::to_string(needed) + " of a " + what);
    };
    if (stream->is_video()) {
        // `size` is what the chunk declares, bytes.size() what could be read. A small `size` is a
        // short format and is told here; enough `size` with too few bytes is the file's end, told
        // by file_ended().
        if (size < bitmap.size) return short_format("BITMAPINFOHEADER", bitmap.size);
        if (bytes.size() < bitmap.size) return;
        stream->has_format = true;
        const auto header = field_of(bytes, bitmap.field("biSize"));
        stream->width = static_cast<std::int32_t>(field_of(bytes, bitmap.field("biWidth")));
        stream->height = static_cast<std::int32_t>(field_of(bytes, bitmap.field("biHeight")));
        stream->bit_count = static_cast<std::uint16_t>(field_of(bytes, bitmap.field("biBitCount")));
        stream->compression = fourcc_at(bytes.data() + bitmap.field("biCompression").offset);
        // Only an uncompressed or run-length bitmap (BI_RGB, BI_RLE8, BI_RLE4)
        // of 8 bits or fewer uses a colour table; a FourCC compression never does.
        if (code_word(stream->compression) > 2 || stream->bit_count > 8) return;
        const std::uint64_t used = field_of(bytes, bitmap.field("biClrUsed"));
        // A biClrUsed of 0 means the full table for the depth: 256 colours at 8 bits, 16 at 4
        // bits.
        const std::uint64_t promised = used != 0 ? used : std::uint64_t{1} << stream->bit_count;
        // The table follows the header, whose own biSize may be larger than the basic 40 bytes. A
        // biSize below 40 or beyond the chunk is not believed and 40 is used, which also keeps the
        // next subtraction from wrapping. A strf of 1064 bytes with a biSize of 40 holds (1064 -
        // 40) / 4 = 256 colours.
        const std::uint64_t table_start = header >= bitmap.size && header <= size ? header : bitmap.size;
        const std::uint64_t held = (size - table_start) / records::palette_entry.size;
        if (held < promised)
            find(FindingCode::palette_short, offset,
                 "the bitmap promises " + count_of(promised, "colour", "colours") +
                     " in its colour table; the strf holds " + std::to_string(held));
        return;
    }
    if (stream->is_audio()) {
        if (size < shortest_wave) return short_format("WAVEFORMATEX", shortest_wave);
        if (bytes.size() < shortest_wave) return;
        stream->has_format = true;
        const auto word16 = [&](const RecordField& field) {
            return static_cast<std::uint16_t>(field_of(bytes, field));
        };
        stream->format_tag = word16(wave.field("wFormatTag"));
        stream->channels = word16(wave.field("nChannels"));
        stream->samples_per_sec = static_cast<std::uint32_t>(field_of(bytes, wave.field("nSamplesPerSec")));
        stream->block_align = word16(wave.field("nBlockAlign"));
        stream->bits_per_sample = word16(wave.field("wBitsPerSample"));
        // The fields read so far are kept even when the extension turns out short or cut; then the
        // tag stays 0xFFFE and `extensible` is not set.
        if (stream->format_tag == extensible_tag) {
            if (size < extensible_size) return short_format("WAVEFORMATEXTENSIBLE", extensible_size);
            if (bytes.size() < extensible_size) return;
            stream->extensible = true;
            // The SubFormat GUID begins with the format tag it stands for.
            stream->format_tag = static_cast<std::uint16_t>(little_endian(
                bytes.data() + wave.size + records::wave_format_extension.field("SubFormat").offset, 2));
        }
        return;
    }
    if (code_word(stream->type) == avi_ids::iavs && size < records::dv_info.size)
        short_format("DVINFO", records::dv_info.size);
}

void Walk::read_dmlh(std::uint64_t offset, std::uint32_t size, std::uint64_t end) {
    constexpr const RecordField& total = records::extended_header.field("dwTotalFrames");
    const Text bytes = look_body(total.end(), end);
    if (size < total.end())
        find(FindingCode::header_short, offset,
             "the dmlh holds " + count_of(size, "byte", "bytes") + ", fewer than its " +
                 std::to_string(total.end()));
    // has_dmlh_ is set only once the total was read, so a cut dmlh leaves nothing for
    // check_counts() to compare, and a later one can still be taken.
    if (!holds(bytes, total)) return;
    has_dmlh_ = true;
    dmlh_offset_ = offset;
    dmlh_total_frames_ = static_cast<std::uint32_t>(field_of(bytes, total));
}

void Walk::read_vprp(std::uint64_t offset, std::uint32_t size, std::uint64_t end) {
    // Its fields, then nbFieldPerFrame field descriptions.
    constexpr const auto& vprp = records::video_properties;
    constexpr std::uint64_t field_size = records::video_field_description.size;
    const Text bytes = look_body(vprp.size, end);
    if (size < vprp.size) {
        find(FindingCode::header_short, offset,
             "the vprp holds " + count_of(size, "byte", "bytes") + ", fewer than its " +
                 std::to_string(vprp.size));
        return;
    }
    if (bytes.size() < vprp.size) return;
    const std::uint64_t promised = field_of(bytes, vprp.field("nbFieldPerFrame"));
    // Counts whole descriptions only, as the division drops a partial one. `size` is known to be
    // at least vprp.size here, so the subtraction cannot wrap.
    const std::uint64_t held = (size - vprp.size) / field_size;
    if (held < promised)
        find(FindingCode::header_short, offset,
             "the vprp's nbFieldPerFrame is " + std::to_string(promised) + "; it holds " +
                 count_of(held, "whole field description", "whole field descriptions"));
}

void Walk::read_palette_change(std::uint64_t offset, std::uint32_t size, std::uint64_t end) {
    constexpr const auto& change = records::palette_change;
    const Text bytes = look_body(change.size, end);
    if (bytes.size() < change.size && size >= change.size) return;  // the file's end tells it
    // A count of 0 is all 256 colours.
    const unsigned count =
        size < change.size ? 0 : static_cast<unsigned>(field_of(bytes, change.field("bNumEntries")));
    // A stored count of 0 promises 256 colours, a count of 16 promises 16. A change too short for
    // its own fields has no count to read and is told as promising 0 and holding 0.
    const unsigned promised = size < change.size ? 0 : count == 0 ? 256 : count;
    const std::uint64_t held = size < change.size ? 0 : (size - change.size) / records::palette_entry.size;
    if (size < change.size || held < promised)
        find(FindingCode::palette_change_short, offset,
             "the palette change promises " + count_of(promised, "colour", "colours") + "; its " +
                 count_of(size, "byte holds", "bytes hold") + " " + std::to_string(held));
}

bool Walk::entry_names_chunk(std::uint64_t target, std::uint32_t id, ChunkClass c,
                             std::uint32_t size) {
    const std::optional<LedgerChunk> chunk = ledger_.find(target);
    if (!chunk) return false;
    // The ledger holds a list under its chunk id, while an idx1 entry names a record by the list
    // type 'rec '. The second half of the test lets the two match.
    const bool same_id = chunk->id == id || (chunk->is_list && id == avi_ids::rec);
    if (!same_id || chunk->size != size) return false;
    // A chunk that both an idx1 and an ix## name is counted once. Counted twice,
    // named_data_chunks_ could equal data_chunks_ while some chunk had no entry, and
    // check_unindexed_chunks() would return too early.
    if (ledger_.named(chunk->index)) return true;
    ledger_.mark_named(chunk->index);
    // A chunk, not a list, that an entry names has the entry's id, so its class.
    if (!chunk->is_list && is_stream_data(c) && stream_of(id) < strl_count_) ++named_data_chunks_;
    return true;
}

void Walk::first_indexed_frame(unsigned stream, bool key, std::uint64_t at) {
    // Set whether or not the frame is a key frame, so that a stream gives at most one such
    // finding, from whichever index is read first.
    first_frame_seen_[stream] = true;
    if (!key)
        find(FindingCode::first_frame_not_key, at,
             "the first indexed frame of stream " + std::to_string(stream) +
                 " is not flagged as a key frame");
}

void Walk::tell_dangling(const DanglingTally& tally, std::uint64_t index_offset,
                         std::uint32_t index_id) {
    if (tally.count == 0) return;
    find(FindingCode::index_entry_dangling, tally.first,
         count_of(tally.count, "entry", "entries") + " of the " + quote(index_id) +
             " at offset " + std::to_string(index_offset) +
             (tally.count == 1 ? " names" : " name") +
             " no chunk of its id and length at its offset",
         tally.count);
}

void Walk::read_idx1(std::uint64_t offset, std::uint32_t size, std::uint64_t end) {
    constexpr const auto& entry_layout = records::old_index_entry;
    constexpr const RecordField& id_field = entry_layout.field("dwChunkId");
    constexpr const RecordField& flags_field = entry_layout.field("dwFlags");
    constexpr const RecordField& offset_field = entry_layout.field("dwOffset");
    constexpr const RecordField& size_field = entry_layout.field("dwSize");
    constexpr std::size_t entry_size = entry_layout.size;
    has_idx1_ = true;
    riff_has_idx1_[riffs_ - 1] = true;
    if (size % entry_size != 0)
        find(FindingCode::index_cut, offset,
             "the idx1 ends with " + count_of(size % entry_size, "byte", "bytes") +
                 " that make no whole entry");
    // Offsets count from the movi list's type, or from the file's start: the
    // first entry tells which.
    std::uint64_t movi_base = 0;
    // Searched from the back, so the nearest movi before this idx1 is taken, and just one in the
    // same RIFF. Without one the base stays 0.
    for (auto movi = movis_.rbegin(); movi != movis_.rend(); ++movi)
        if (movi->riff == riffs_ - 1) {
            movi_base = movi->offset + header_size;
            break;
        }
    // Settled by the first entry and then used for all. With a movi at 2000, movi_base is 2008 and
    // the first chunk stands at 2012. An entry offset of 4 is found at 2012, so offsets count from
    // 2008; an offset of 2012 is not found at 4020 but is at 2012, so they count from 0. If
    // neither fits, movi_base is used.
    std::optional<std::uint64_t> base;
    DanglingTally dangling;
    KeptClass kept;
    // Entries are read in batches as large as one look allows, so an index of any length needs no
    // more memory than that.
    const std::size_t batch = file_.look_limit() / entry_size;
    for (;;) {
        const std::uint64_t whole = (end - file_.position()) / entry_size;
        if (whole == 0) break;
        const std::size_t asked = static_cast<std::size_t>(std::min<std::uint64_t>(whole, batch));
        const Text entries = file_.look(asked * entry_size);
        const std::size_t got = entries.size() / entry_size;
        // Taken before the batch is consumed, so that adding i * entry_size gives each entry's own
        // offset in the file, which is where its findings point.
        const std::uint64_t first_at = file_.position();
        for (std::size_t i = 0; i < got; ++i) {
            const Text entry = entries.substr(i * entry_size, entry_size);
            const auto id = static_cast<std::uint32_t>(field_of(entry, id_field));
            const auto flags = static_cast<std::uint32_t>(field_of(entry, flags_field));
            const auto chunk_offset = static_cast<std::uint32_t>(field_of(entry, offset_field));
            const auto length = static_cast<std::uint32_t>(field_of(entry, size_field));
            if (!base)
                base = !ledger_.find(movi_base + chunk_offset) && ledger_.find(chunk_offset) ? 0
                                                                                        : movi_base;
            const std::uint64_t at = first_at + i * entry_size;
            const ChunkClass c = kept.of(id);
            if (is_frame(c)) {
                const unsigned stream = stream_of(id);
                if (stream < strl_count_ && check_.streams[stream].is_video())
                    indexed_frame(stream, (flags & avi_flags::key_frame) != 0, false, at);
            }
            if (!entry_names_chunk(*base + chunk_offset, id, c, length) && dangling.count++ == 0)
                dangling.first = at;
        }
        file_.take(got * entry_size);
        if (got < asked) break;  // the file ends inside the index
    }
    tell_dangling(dangling, offset, avi_ids::idx1);
}

void Walk::read_opendml_index(std::uint64_t offset, std::uint32_t id, std::uint32_t size,
                              std::uint64_t end) {
    constexpr const auto& index = records::index_header;
    constexpr std::size_t index_header_size = index.size;
    const Text header = look_body(index_header_size, end);
    if (size < index_header_size) {
        find(FindingCode::header_short, offset,
             "the " + quote(id) + " holds " + count_of(size, "byte", "bytes") +
                 ", fewer than the " + std::to_string(index_header_size) + " of an index header");
        return;
    }
    if (header.size() < index_header_size) return;
    has_opendml_index_ = true;
    // Noted before the type and the stride are tested, so that an indx entry pointing at this
    // chunk finds it even when its own entries cannot be checked.
    if (class_of(id) == ChunkClass::standard_index) index_chunks_.push_back({offset, id, size});
    const std::uint64_t longs_per_entry = field_of(header, index.field("wLongsPerEntry"));
    const auto sub_type = static_cast<unsigned>(field_of(header, index.field("bIndexSubType")));
    const auto type = static_cast<unsigned>(field_of(header, index.field("bIndexType")));
    const std::uint64_t in_use = field_of(header, index.field("nEntriesInUse"));
    const auto chunk_id = static_cast<std::uint32_t>(field_of(header, index.field("dwChunkId")));
    const std::uint64_t base = field_of(header, index.field("qwBaseOffset"));
    // The class is tested before stream_of() is called, because an id that does not begin with two
    // digits gives no usable number.
    const bool of_stream = is_data_id(chunk_id) && stream_of(chunk_id) < check_.streams.size();
    if (of_stream) check_.streams[stream_of(chunk_id)].in_opendml_index = true;
    // All the header's fields were read out above: the view `header` may no longer be good once
    // the bytes are taken.
    file_.take(index_header_size);
    if (type != avi_flags::index_of_indexes && type != avi_flags::index_of_chunks) return;
    const std::size_t needed = type == avi_flags::index_of_indexes ? records::super_index_entry.size
                               : sub_type == avi_flags::index_of_fields ? records::field_index_entry.size
                                                                        : records::standard_index_entry.size;
    // wLongsPerEntry counts four-byte units: 2 makes 8 bytes, enough for a standard entry, and 4
    // makes the 16 of a super index entry. Larger strides are accepted and their surplus skipped.
    // As stride is at least `needed`, each turn of the loop below moves forward.
    const std::uint64_t stride = longs_per_entry * 4;
    if (stride < needed) {
        find(FindingCode::index_stride, offset,
             "the " + quote(id) + " has entries of " + count_of(stride, "byte", "bytes") +
                 " (wLongsPerEntry), not the " + std::to_string(needed) + " its type needs");
        return;
    }
    const bool video = of_stream && check_.streams[stream_of(chunk_id)].is_video();
    const ChunkClass named_class = class_of(chunk_id);
    DanglingTally dangling;
    std::uint64_t given = 0;
    for (; given < in_use; ++given) {
        // nEntriesInUse comes from the file and may be far too large, so the room left in the
        // chunk bounds the loop too.
        if (end - file_.position() < stride) break;
        const std::uint64_t at = file_.position();
        // The fields an entry needs; the rest of its stride is stepped over.
        const Text entry = file_.look(needed);
        if (entry.size() < needed) break;
        if (type == avi_flags::index_of_indexes) {
            if (super_entries_.size() < held_super_entries)
                super_entries_.push_back(
                    {at, field_of(entry, records::super_index_entry.field("qwOffset")),
                     static_cast<std::uint32_t>(field_of(entry, records::super_index_entry.field("dwSize"))),
                     chunk_id});
        } else {
            // The entry points at a chunk's body, while the ledger is asked for the chunk's header
            // 8 bytes before it. A base of 2000 and an offset of 20 give 2020, so the header is
            // looked for at 2012.
            const std::uint64_t data = base + field_of(entry, records::standard_index_entry.field("dwOffset"));
            const auto size_word =
                static_cast<std::uint32_t>(field_of(entry, records::standard_index_entry.field("dwSize")));
            // The highest bit of dwSize marks a frame that is not a key frame and is no part of
            // the length: 0x80000400 is a delta frame of 1024 bytes.
            const std::uint32_t length = size_word & ~avi_flags::delta_frame;
            if (video && is_frame(named_class))
                indexed_frame(stream_of(chunk_id), (size_word & avi_flags::delta_frame) == 0, true, at);
            const std::optional<std::uint64_t> last = ledger_.last_offset();
            // No header fits before such an offset, and subtracting 8 from it would wrap to a huge
            // number that looks like a chunk further on.
            if (data < header_size) {
                if (dangling.count++ == 0) dangling.first = at;
            } else if (!last || data - header_size > *last) {
                // Index chunks may stand before the data they name. What lies beyond the last
                // chunk in the ledger cannot be called dangling yet, so it is kept for
                // check_pending_entries().
                pending_.push_back({at, data - header_size, chunk_id, length, offset});
            } else if (!entry_names_chunk(data - header_size, chunk_id, named_class, length) &&
                       dangling.count++ == 0) {
                dangling.first = at;
            }
        }
        file_.take(needed);
        if (file_.skip(stride - needed) < stride - needed) break;
    }
    if (given < in_use && end - file_.position() < stride && end <= file_.position() + stride)
        find(FindingCode::index_cut, offset,
             "the " + quote(id) + " has nEntriesInUse " + std::to_string(in_use) +
                 "; it holds " + count_of(given, "whole entry", "whole entries"));
    tell_dangling(dangling, offset, id);
}

void Walk::finish() {
    check_pending_entries();
    check_super_entries();
    check_unindexed_chunks();
    check_counts();
}

void Walk::check_pending_entries() {
    DanglingTally dangling;
    std::uint64_t index_offset = 0;
    std::uint32_t index_id = 0;
    for (const PendingEntry& entry : pending_) {
        // Entries were added one index after another, so those of one index stand together and a
        // new index_offset closes a group. An index cannot stand at offset 0, where the first
        // RIFF's header is, so the first entry starts a group too, and telling the empty tally
        // before it does nothing.
        if (entry.index_offset != index_offset) {
            tell_dangling(dangling, index_offset, index_id);
            dangling = {};
            index_offset = entry.index_offset;
            index_id = code_word("ix00");
            for (const IndexChunk& chunk : index_chunks_)
                if (chunk.offset == index_offset) index_id = chunk.id;
        }
        if (!entry_names_chunk(entry.target, entry.id, class_of(entry.id), entry.size) &&
            dangling.count++ == 0)
            dangling.first = entry.at;
    }
    tell_dangling(dangling, index_offset, index_id);
}

void Walk::check_super_entries() {
    // An indx usually stands in the headers, ahead of the ix## chunks it names, so its entries are
    // judged only now that all index chunks are known.
    for (const SuperEntry& entry : super_entries_) {
        // dwSize counts the index chunk with its header, or (some writers) without.
        const auto chunk = std::find_if(index_chunks_.begin(), index_chunks_.end(),
                                        [&](const IndexChunk& c) { return c.offset == entry.offset; });
        // For an ix00 whose length field is 1000, both 1008 and 1000 are accepted as its size.
        if (chunk != index_chunks_.end() &&
            (entry.size == chunk->size + header_size || entry.size == chunk->size))
            continue;
        find(FindingCode::super_index_dangling, entry.at,
             "the indx entry for " + quote(entry.chunk_id) + " names " +
                 (chunk == index_chunks_.end()
                      ? "no ix## chunk at offset " + std::to_string(entry.offset)
                      : "the " + quote(chunk->id) + " at offset " +
                            std::to_string(entry.offset) + " with the size " +
                            std::to_string(entry.size) + ", not its " +
                            std::to_string(chunk->size + header_size)));
    }
}

void Walk::check_unindexed_chunks() {
    if (data_counts_hold_ && named_data_chunks_ == data_chunks_) return;
    ChunkLedger::Reader reader(ledger_);
    LedgerChunk chunk{};
    std::uint64_t index = 0;
    // The reader and `index` run on from one movi to the next and are not set back, so the ledger
    // is read once in all. This relies on movis_ being in file order, as the ledger is.
    for (const MoviList& movi : movis_) {
        std::uint64_t first = 0, count = 0;
        std::uint64_t named_list_end = 0;  // a named 'rec ' list names the chunks it holds
        for (; index < movi.end_chunk && reader.next(chunk); ++index) {
            if (index < movi.first_chunk) continue;
            if (chunk.is_list) {
                // A 'rec ' list at 5000 with length 300 that an entry names covers the chunks that
                // start before 5308; they need no entry of their own.
                if (ledger_.named(chunk.index)) named_list_end = chunk.offset + header_size + chunk.size;
                continue;
            }
            // Palette changes are left out here just as data_chunks_ leaves them out, so that the
            // quick test at the top and this pass count the same chunks.
            if (!is_data_id(chunk.id) || is_palette_change(chunk.id)) continue;
            const unsigned number = stream_of(chunk.id);
            if (number >= check_.streams.size()) continue;
            // Without an idx1 in its RIFF or an OpenDML index for its stream, a chunk is not told
            // one by one; a file that has no index at all is a matter for check_counts().
            const bool covered = riff_has_idx1_[movi.riff] || check_.streams[number].in_opendml_index;
            if (!covered || ledger_.named(chunk.index) || chunk.offset < named_list_end) continue;
            if (count++ == 0) first = chunk.offset;
        }
        if (count > 0)
            find(FindingCode::chunk_not_indexed, first,
                 count_of(count, "data chunk", "data chunks") + " of the movi at offset " +
                     std::to_string(movi.offset) + (count == 1 ? " is" : " are") +
                     " named by no index",
                 count);
    }
}

void Walk::check_counts() {
    if (avih_read_ && (avih_flags_ & (avi_flags::has_index | avi_flags::must_use_index)) && !has_idx1_ &&
        !has_opendml_index_)
        find(FindingCode::index_missing, avih_offset_,
             std::string("the avih sets ") +
                 ((avih_flags_ & avi_flags::has_index) ? "AVIF_HASINDEX" : "AVIF_MUSTUSEINDEX") +
                 " and there is neither idx1 nor an OpenDML index");
    if (avih_read_ && avih_streams_ != strl_count_)
        find(FindingCode::stream_count_mismatch, avih_offset_,
             "the avih's dwStreams is " + std::to_string(avih_streams_) + "; the file has " +
                 count_of(strl_count_, "strl list", "strl lists"));
    for (std::size_t n = 0; n < check_.streams.size(); ++n) {
        const StreamSummary& stream = check_.streams[n];
        if (!stream.is_video()) continue;
        if (avih_read_ && avih_total_frames_ != stream.first_riff_frames)
            find(FindingCode::frame_count_mismatch, avih_offset_,
                 "the avih's dwTotalFrames is " + std::to_string(avih_total_frames_) +
                     "; the first RIFF holds " +
                     count_of(stream.first_riff_frames, "frame", "frames") + " of stream " +
                     std::to_string(n));
        if (has_dmlh_ && dmlh_total_frames_ != stream.frames)
            find(FindingCode::frame_count_mismatch, dmlh_offset_,
                 "the dmlh's dwTotalFrames is " + std::to_string(dmlh_total_frames_) +
                     "; the file holds " + count_of(stream.frames, "frame", "frames") +
                     " of stream " + std::to_string(n));
        // The headers hold one total for the whole file, so it is compared with the first video
        // stream and no other.
        break;
    }
    for (std::size_t n = 0; n < check_.streams.size(); ++n) {
        const StreamSummary& stream = check_.streams[n];
        if (!stream.has_strh) continue;
        if (!stream.length_agrees())
            find(FindingCode::stream_length_mismatch, stream.strh_offset,
                 "the strh of stream " + std::to_string(n) + " has dwLength " +
                     std::to_string(stream.length) + "; the file holds " +
                     (stream.is_video() ? count_of(stream.counted_length(), "frame", "frames")
                      : stream.is_audio() && stream.sample_size > 0
                          ? count_of(stream.counted_length(), "sample", "samples") + " of " +
                                std::to_string(stream.sample_size) + " bytes"
                          : count_of(stream.counted_length(), "chunk", "chunks")) +
                     " of it");
        // A suggested size of 0 makes no suggestion and is passed over.
        if (stream.suggested_buffer > 0 && stream.suggested_buffer < stream.largest)
            find(FindingCode::buffer_too_small, stream.strh_offset,
                 "the strh of stream " + std::to_string(n) + " suggests a buffer of " +
                     std::to_string(stream.suggested_buffer) + " bytes; its largest chunk holds " +
                     std::to_string(stream.largest));
    }
}

}  // namespace

void check_file(HeaderReader& file, FileCheck& check) {
    Walk(file, check).run();
    // The position the walk reached, which is the input's length only when all of it was consumed.
    // If the reader throws, this line is not reached: the findings made so far stay in `check`,
    // and its size is left as it was.
    check.size = file.position();
}

}  // namespace vornelix
