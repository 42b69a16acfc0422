// A streaming JSON writer over the output buffer: values go out as they are
// made, nothing is held but which containers are open. Every string it writes
// is valid UTF-8 JSON, whatever bytes it is given, and holds no control
// character raw, so no byte of a file acts on a terminal that shows it.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/file_fields.hpp"
#include "json/json_numbers.hpp"
#include "output/output_buffer.hpp"

namespace vornelix {

// A literal of the records written at once, held in a whole block of 8, 16
// or 32 bytes: one fixed copy of the block puts it, and the place moves on
// by the literal's own length. What the copy writes past the literal is
// written over by what follows, or lies past the end the buffer takes; the
// records' room bounds count whole blocks.
template <std::size_t N>
struct LiteralBlock {
    static constexpr std::size_t size = N - 1;
    static_assert(size <= 32);
    char bytes[size <= 8 ? 8 : size <= 16 ? 16 : 32] = {};
    consteval LiteralBlock(const char (&text)[N]) {
        for (std::size_t i = 0; i < size; ++i) bytes[i] = text[i];
    }
};

template <std::size_t N>
inline char* put_block(char* at, const LiteralBlock<N>& literal) {
    std::memcpy(at, literal.bytes, sizeof literal.bytes);
    return at + literal.size;
}

class JsonWriter {
public:
    // More containers open at once than the document ever nests (the walk
    // enters at most 64 lists, two levels each).
    static constexpr std::size_t deepest = 256;

    explicit JsonWriter(OutputBuffer& out) : out_(out) {}

    void begin_object() { open('{', false); }
    void end_object() { close('}'); }
    void begin_array() { open('[', true); }
    void end_array() { close(']'); }
    // A member's name: one of the document's own names, plain ASCII.
    void key(Text name);
    void number(std::uint64_t value) {
        before_value();
        put_number(value);
    }
    void signed_number(std::int64_t value) {
        before_value();
        put_number(value);
    }
    void boolean(bool value) {
        before_value();
        out_.put(value ? Text("true") : Text("false"));
    }
    void null() {
        before_value();
        out_.put(Text("null"));
    }
    // Bytes of the file as a string, one code point per byte: printable ASCII
    // as it is, every other byte as \u00XX (a chunk id, a FourCC).
    void byte_string(Text bytes);
    // A text of the file: as it is when it is valid UTF-8 as a whole (control
    // characters escaped), else one code point per byte as byte_string().
    void text(Text bytes);
    // Ends the document's line (JSON Lines).
    void end_line() { out_.put('\n'); }

    std::size_t depth() const { return depth_; }
    // Closes every container opened after the first `depth` ones.
    void close_to(std::size_t depth);

    // What the walk writes for most chunks, at once into the buffer:
    // {"offset":O,"id":"IIII","size":S}, an element of the open array.
    void chunk_leaf(std::uint64_t offset, const char* id, std::uint32_t size);
    // An idx1 entry: {"dwChunkId":..,"dwFlags":..,"key_frame":..,"dwOffset":..,"dwSize":..}.
    void old_index_entry(const char* id, std::uint32_t flags, std::uint32_t offset,
                         std::uint32_t size);

    // True when a FourCC's four bytes are printable ASCII and need no
    // escape. The last id found plain is kept: a run of frames or index
    // entries is mostly one id.
    bool plain_id(const char* id) {
        std::uint32_t word;
        std::memcpy(&word, id, 4);
        if (word == last_plain_id_) return true;
        for (int i = 0; i < 4; ++i) {
            const auto byte = static_cast<unsigned char>(id[i]);
            if (byte < 0x20 || byte > 0x7E || byte == '"' || byte == '\\') return false;
        }
        last_plain_id_ = word;
        return true;
    }

private:
    // AVIIF_KEYFRAME, an idx1 entry's flag of a key frame.
    static constexpr std::uint32_t key_frame_flag = 0x10;
    // The room a record written at once may use: its longest (a leaf with
    // its comma, a 20-digit offset and a 10-digit size is 62 bytes; an idx1
    // entry with three 10-digit numbers 102) and what its literals' blocks
    // copy past that.
    static constexpr std::size_t longest_leaf = 80;
    static constexpr std::size_t longest_entry = 128;
    // The same records value by value, where an id needs escapes or the
    // buffer has no room for the longest: the buffer drains on the way.
    void chunk_leaf_by_values(std::uint64_t offset, const char* id, std::uint32_t size);
    void old_index_entry_by_values(const char* id, std::uint32_t flags, std::uint32_t offset,
                                   std::uint32_t size);
    // The comma before an element of the open array but its first: always
    // written, and kept only where one is due.
    char* put_element_comma(char* at) {
        *at = ',';
        return at + std::exchange(has_member_, true);
    }

    void open(char bracket, bool array);
    void close(char bracket);
    // The comma before a value where one is due.
    void before_value() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (depth_ > 0 && std::exchange(has_member_, true)) out_.put(',');
    }
    template <typename Number>
    void put_number(Number value) {
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out_.put(Text(digits, static_cast<std::size_t>(end - digits)));
    }
    void put_escaped_byte(unsigned char byte);

    OutputBuffer& out_;
    std::size_t depth_ = 0;
    bool after_key_ = false;
    RisingNumber chunk_offsets_, index_offsets_;
    // Starts as an id that is plain ("0000"): the kept id must always be one.
    std::uint32_t last_plain_id_ = 0x30303030;
    // Whether the innermost open container has a member yet: read at every
    // element written at once, so kept apart from the flags of the
    // containers around it, which wait in enclosing_has_member_ (that of the
    // container around the one opened at depth d, at d).
    bool has_member_ = false;
    bool enclosing_has_member_[deepest] = {};
    bool is_array_[deepest] = {};
};

// The fast case of both records, and beside it their fallback.
inline void JsonWriter::chunk_leaf(std::uint64_t offset, const char* id, std::uint32_t size) {
    char* at = plain_id(id) ? out_.free_room(longest_leaf) : nullptr;
    if (!at) return chunk_leaf_by_values(offset, id, size);
    static constexpr LiteralBlock offset_key{"{\"offset\":"};
    static constexpr LiteralBlock id_key{",\"id\":\""};
    static constexpr LiteralBlock size_key{"\",\"size\":"};
    at = put_element_comma(at);
    at = put_block(at, offset_key);
    at = chunk_offsets_.put(at, offset);
    at = put_block(at, id_key);
    std::memcpy(at, id, 4);
    at = put_block(at + 4, size_key);
    at = put_decimal(at, size);
    *at++ = '}';
    out_.taken_up_to(at);
}

inline void JsonWriter::old_index_entry(const char* id, std::uint32_t flags,
                                        std::uint32_t offset, std::uint32_t size) {
    char* at = plain_id(id) ? out_.free_room(longest_entry) : nullptr;
    if (!at) return old_index_entry_by_values(id, flags, offset, size);
    static constexpr LiteralBlock id_key{"{\"dwChunkId\":\""};
    static constexpr LiteralBlock flags_key{"\",\"dwFlags\":"};
    static constexpr LiteralBlock key_frame{",\"key_frame\":true,\"dwOffset\":"};
    static constexpr LiteralBlock delta_frame{",\"key_frame\":false,\"dwOffset\":"};
    static constexpr LiteralBlock size_key{",\"dwSize\":"};
    at = put_element_comma(at);
    at = put_block(at, id_key);
    std::memcpy(at, id, 4);
    at = put_block(at + 4, flags_key);
    at = put_decimal(at, flags);
    at = (flags & key_frame_flag) != 0 ? put_block(at, key_frame) : put_block(at, delta_frame);
    at = index_offsets_.put(at, offset);
    at = put_block(at, size_key);
    at = put_decimal(at, size);
    *at++ = '}';
    out_.taken_up_to(at);
}

}  // namespace vornelix
