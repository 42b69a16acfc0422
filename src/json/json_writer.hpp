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
#include "output/output_buffer.hpp"

namespace vornelix {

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
    // Offsets rise through a file, so the digits above their last four are
    // mostly the last offset's: those are kept, not made again.
    class RisingNumber {
    public:
        // Writes v's digits at `at` (which has room for 20 more bytes than
        // they take); gives the end.
        char* put(char* at, std::uint64_t v);

    private:
        std::uint32_t high_ = 0;  // v / 10000 of the last v of five digits or more
        char high_text_[16] = {};
        std::size_t high_size_ = 0;
    };

    void open(char bracket, bool array);
    void close(char bracket);
    // The comma before a value where one is due.
    void before_value() {
        if (after_key_) {
            after_key_ = false;
            return;
        }
        if (depth_ > 0 && std::exchange(has_member_[depth_ - 1], true)) out_.put(',');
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
    bool has_member_[deepest] = {};
    bool is_array_[deepest] = {};
};

}  // namespace vornelix
