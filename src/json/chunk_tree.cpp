#include "json/chunk_tree.hpp"

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "avi/chunk_end.hpp"
#include "avi/chunk_header.hpp"
#include "avi/chunk_ids.hpp"
#include "json/chunk_body.hpp"
#include "json/chunk_leaf.hpp"
#include "json/chunk_decoders.hpp"

namespace vornelix {

namespace {

constexpr std::uint64_t header_size = chunk_header_size;
constexpr std::uint64_t type_size = list_type_size;
constexpr std::uint64_t no_end = std::numeric_limits<std::uint64_t>::max();

// How the document shows a chunk that is not a list.
enum class Shown {
    by_size,
    text,
    avih,
    strh,
    strf,
    vprp,
    dmlh,
    opendml_index,
    idx1,
    palette_change,
    header_bytes,
};

// A list of the file's headers, whose every chunk is shown.
bool holds_headers(const char* list_type) {
    const std::uint32_t type = code_word(list_type);
    return type == avi_ids::hdrl || type == avi_ids::strl;
}

Shown shown_as(const char* id, const char* parent_type) {
    if (parent_type && code_word(parent_type) == avi_ids::info) return Shown::text;
    switch (code_word(id)) {
    case avi_ids::strn:
        return Shown::text;
    case avi_ids::avih:
        return Shown::avih;
    case avi_ids::strh:
        return Shown::strh;
    case avi_ids::strf:
        return Shown::strf;
    case avi_ids::vprp:
        return Shown::vprp;
    case avi_ids::dmlh:
        return Shown::dmlh;
    case avi_ids::idx1:
        return Shown::idx1;
    case avi_ids::indx:
        return Shown::opendml_index;
    default:
        break;
    }
    switch (chunk_class(id)) {
    case ChunkClass::standard_index:
        return Shown::opendml_index;
    case ChunkClass::palette_change:
        return Shown::palette_change;
    case ChunkClass::other:
        // A header that nothing decodes (a strd, any other chunk of the
        // headers' lists but filler) is shown by its bytes.
        if (parent_type && holds_headers(parent_type) && code_word(id) != avi_ids::junk)
            return Shown::header_bytes;
        return Shown::by_size;
    default:
        // Frame data and every other chunk of a stream's number.
        return Shown::by_size;
    }
}



// A chunk that is open: a list being walked, or a chunk being decoded.
struct OpenChunk {
    std::uint64_t offset;        // of its header
    std::uint64_t declared_end;  // where its size says it ends
    std::uint64_t end;           // where it ends within its parent
    char id[4];
    char type[4];                // a list's
    bool odd;                    // a pad byte follows it
};

class Walk {
public:
    Walk(WalkReader& file, JsonWriter& json, DocumentWarnings& warnings)
        : file_(file), json_(json), warnings_(warnings), leaves_(json) {}

    void run();

private:
    std::uint64_t parent_end() const { return depth_ == 0 ? no_end : open_[depth_ - 1].end; }
    const char* parent_type() const { return depth_ == 0 ? nullptr : open_[depth_ - 1].type; }

    // The bytes before the parent's end that make no chunk header.
    void step_over_scrap(std::uint64_t at, std::uint64_t n);
    // Frame data: a stream's data (avi/chunk_ids.hpp), which is not
    // decoded. A run is mostly one stream's frames: `kept`, the last id
    // found one as a word, is compared first.
    static bool is_frame(const char* id, std::uint32_t& kept);
    // Frames in a row, straight from what the file has read ahead: false when
    // the next chunk is not one.
    bool walk_leaf_run(std::uint64_t at, std::uint64_t end);
    // A chunk's object opened with what every chunk has: offset, id, size.
    void begin_chunk(const OpenChunk& chunk, std::uint32_t size);
    void walk_list(const OpenChunk& chunk, std::uint32_t size);
    void walk_data_chunk(const OpenChunk& chunk, std::uint32_t size);
    void decode(Shown shown, const DecodedChunk& chunk);
    // After a chunk's body: the marks of a chunk its parent or the file cut
    // short, then its pad byte.
    void finish(const OpenChunk& chunk);
    void close_list();

    WalkReader& file_;
    JsonWriter& json_;
    DocumentWarnings& warnings_;
    ChunkLeaves leaves_;
    OpenChunk open_[deepest_list];
    std::size_t depth_ = 0;
    // The type of the stream whose list is being walked, from its strh.
    char stream_type_[4] = {};
    // What a run's kept frame id starts as: a frame's ("00db").
    static constexpr std::uint32_t first_frame_id = 0x62643030;
};

void Walk::run() {
    json_.key("chunks");
    json_.begin_array();
    for (;;) {
        const std::uint64_t at = file_.position();
        const std::uint64_t end = parent_end();
        if (at >= end) {
            close_list();
            continue;
        }
        if (depth_ > 0 && walk_leaf_run(at, end)) continue;
        const Text header = file_.look(header_size);
        const std::uint64_t room = end - at;
        if (room < header_size || header.size() < header_size) {
            const std::uint64_t scrap = room < header.size() ? room : header.size();
            if (scrap > 0) step_over_scrap(at, scrap);
            if (header.size() >= room) continue;  // the list ends here
            // The file ends within the list, or after the last chunk.
            if (depth_ == 0) break;
            close_list();
            continue;
        }
        OpenChunk chunk{};
        const std::uint32_t size = chunk_size_at(header.data());
        std::memcpy(chunk.id, header.data(), sizeof chunk.id);
        chunk.offset = at;
        chunk.declared_end = declared_end(at, size);
        chunk.end = chunk.declared_end < end ? chunk.declared_end : end;
        chunk.odd = pad_after(size) != 0;
        file_.take(header_size);
        const std::uint32_t id = code_word(chunk.id);
        if (id == avi_ids::riff || id == avi_ids::list)
            walk_list(chunk, size);
        else
            walk_data_chunk(chunk, size);
    }
    json_.end_array();
}

bool Walk::walk_leaf_run(std::uint64_t at, std::uint64_t end) {
    if (code_word(parent_type()) == avi_ids::info) return false;
    const Text held = file_.held();
    // Each chunk whole within its list and what is held; any other goes the general way.
    std::uint64_t left = end - at < held.size() ? end - at : held.size();
    const char* next = held.data();
    std::uint32_t frame_id = first_frame_id;
    JsonWriter::ElementRun run = json_.begin_run();
    while (left >= header_size && is_frame(next, frame_id)) {
        const std::uint32_t size = chunk_size_at(next);
        const std::uint64_t whole = whole_chunk_size(size);
        if (whole > left) break;
        leaves_.write(run, at, next, size);
        next += whole;
        at += whole;
        left -= whole;
    }
    json_.end_run(run);
    file_.take(static_cast<std::size_t>(next - held.data()));
    return next != held.data();
}

void Walk::step_over_scrap(std::uint64_t, std::uint64_t n) { file_.skip(n); }

void Walk::begin_chunk(const OpenChunk& chunk, std::uint32_t size) {
    json_.begin_object();
    json_.key(chunk_member::offset);
    json_.number(chunk.offset);
    json_.key(chunk_member::id);
    json_.byte_string(Text(chunk.id, 4));
    json_.key(chunk_member::size);
    json_.number(size);
}

void Walk::walk_list(const OpenChunk& header, std::uint32_t size) {
    OpenChunk chunk = header;
    begin_chunk(chunk, size);
    const std::uint64_t body = chunk.end - chunk.offset - header_size;
    const Text type = file_.look(body < type_size ? static_cast<std::size_t>(body) : type_size);
    if (type.size() < type_size) {
        file_.skip(type.size());
        finish(chunk);
        return;
    }
    for (int i = 0; i < 4; ++i) chunk.type[i] = type[i];
    file_.take(type_size);
    json_.key("type");
    json_.byte_string(Text(chunk.type, 4));
    if (depth_ == deepest_list) {
        file_.skip(chunk.end - file_.position());
        finish(chunk);
        return;
    }
    if (code_word(chunk.type) == avi_ids::strl)
        for (char& c : stream_type_) c = 0;
    json_.key("chunks");
    json_.begin_array();
    open_[depth_++] = chunk;
}

void Walk::close_list() {
    const OpenChunk chunk = open_[--depth_];
    json_.end_array();
    finish(chunk);
}

void Walk::finish(const OpenChunk& chunk) {
    const std::uint64_t reached = file_.position();
    if (reached < chunk.declared_end) {
        const std::uint64_t missing = chunk.declared_end - reached;
        json_.key("missing");
        json_.number(missing);
    }
    json_.end_object();
    if (chunk.odd && reached == chunk.declared_end && reached < parent_end()) file_.skip(1);
}

void Walk::walk_data_chunk(const OpenChunk& chunk, std::uint32_t size) {
    const std::uint64_t body_size = chunk.end - chunk.offset - header_size;
    const Shown shown = shown_as(chunk.id, parent_type());
    if (shown == Shown::by_size) {
        // Stepped over, never read; written at once when it is whole.
        const std::uint64_t stepped = file_.skip(body_size);
        if (stepped == body_size && chunk.end == chunk.declared_end) {
            leaves_.write(chunk.offset, chunk.id, size);
            if (chunk.odd && chunk.end < parent_end()) file_.skip(1);
            return;
        }
    }
    begin_chunk(chunk, size);
    if (shown != Shown::by_size) {
        ChunkBody body(file_, body_size);
        decode(shown, DecodedChunk{chunk.offset, chunk.id, size, body, json_, warnings_});
        file_.skip(body.left());
    }
    finish(chunk);
}

void Walk::decode(Shown shown, const DecodedChunk& chunk) {
    switch (shown) {
    case Shown::by_size:
        return;
    case Shown::text:
        return decode_text(chunk);
    case Shown::avih:
        return decode_avih(chunk);
    case Shown::strh:
        return decode_strh(chunk, stream_type_);
    case Shown::strf:
        return decode_strf(chunk, stream_type_);
    case Shown::vprp:
        return decode_vprp(chunk);
    case Shown::dmlh:
        return decode_dmlh(chunk);
    case Shown::opendml_index:
        return decode_opendml_index(chunk);
    case Shown::idx1:
        return decode_idx1(chunk);
    case Shown::palette_change:
        return decode_palette_change(chunk);
    case Shown::header_bytes:
        return decode_header_bytes(chunk);
    }
}

bool Walk::is_frame(const char* id, std::uint32_t& kept) {
    const std::uint32_t word = code_word(id);
    if (word == kept) return true;
    if (!is_stream_data(chunk_class(id))) return false;
    kept = word;
    return true;
}

}  // namespace

void walk_chunks(WalkReader& file, JsonWriter& json, DocumentWarnings& warnings) {
    Walk(file, json, warnings).run();
}

}  // namespace vornelix
