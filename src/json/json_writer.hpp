// A streaming JSON writer over the output buffer: values go out as they are
// made, nothing is held but which containers are open. Every string it writes
// is valid UTF-8 JSON, whatever bytes it is given, and holds no control
// character raw, so no byte of a file acts on a terminal that shows it.
#pragma once

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "core/file_fields.hpp"
#include "output/output_buffer.hpp"

namespace vornelix {

// A literal of the records written at once, held in a whole block of 8, 16
// or 32 bytes: one fixed copy of the block puts it, and the place moves on
// by the literal's own length. What the copy writes past the literal is
// written over by what follows, or lies past the end the buffer takes; the
// records' room bounds count whole blocks. It is joined from its parts when
// the program is compiled, so that a member's name comes from where it is
// declared, never spelled again.
template <std::size_t Size>
struct LiteralBlock {
    static constexpr std::size_t size = Size;
    static_assert(size <= 32);
    char bytes[size <= 8 ? 8 : size <= 16 ? 16 : 32] = {};
    template <std::size_t N>
    consteval explicit LiteralBlock(const std::array<Text, N>& parts) {
        std::size_t at = 0;
        for (const Text part : parts)
            for (const char c : part) bytes[at++] = c;
        if (at != size) throw "the parts are not the literal's length";
    }
};

template <std::size_t N>
consteval std::size_t joined_size(const std::array<Text, N>& parts) {
    std::size_t size = 0;
    for (const Text part : parts) size += part.size();
    return size;
}

// The block of `parts` one after another.
template <const auto& parts>
inline constexpr LiteralBlock<joined_size(parts)> joined_block{parts};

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

    // A run of elements of the open array written at once, straight into the
    // buffer, each in at most `longest` bytes: the room is looked at once, when
    // the run begins, and each element is given its place and the comma
    // before it where one is due. While a run is open nothing else is written;
    // what it wrote is the buffer's when it ends.
    class ElementRun {
    public:
        // Where the next element goes, its comma put; null when the room the
        // run began with has not `longest` bytes left.
        char* next(std::size_t longest) {
            if (longest > static_cast<std::size_t>(end_ - at_)) return nullptr;
            *at_ = ',';
            return at_ + comma_;
        }
        // The element just given a place ends at `end`.
        void written(char* end) {
            at_ = end;
            comma_ = 1;
        }

    private:
        friend class JsonWriter;
        ElementRun(char* at, char* end, bool has_member) : at_(at), end_(end), comma_(has_member) {}
        char* at_;
        char* end_;
        std::size_t comma_;
    };
    ElementRun begin_run() {
        char* at = out_.free_room(0);
        return ElementRun(at, at + out_.free_size(), has_member_);
    }
    void end_run(const ElementRun& run) {
        out_.taken_up_to(run.at_);
        has_member_ = run.comma_ != 0;
    }

private:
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
    // Whether the innermost open container has a member yet: read at every
    // element written at once, so kept apart from the flags of the
    // containers around it, which wait in enclosing_has_member_ (that of the
    // container around the one opened at depth d, at d).
    bool has_member_ = false;
    bool enclosing_has_member_[deepest] = {};
    bool is_array_[deepest] = {};
};

}  // namespace vornelix
