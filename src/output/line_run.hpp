// Whole lines of the redirected report written straight into the output
// buffer. A run is opened only where nothing can act on its bytes: it starts
// on an empty line, no line of it is wider than the line width, so the fit
// rule ends no line, and the buffer has room for the most it can hold, so
// nothing drains and nothing can fail. Every byte put is ordinary: labels are
// known to be, and a text read from the file is tested before it is put.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/number_form.hpp"
#include "core/file_fields.hpp"
#include "output/output_buffer.hpp"
#include "output/label.hpp"

namespace vornelix {

class LineRun {
public:
    LineRun() = default;  // no run: the usual steps are needed
    LineRun(char* at, std::size_t room) : at_(at), room_end_(at + room) {}
    explicit operator bool() const { return at_ != nullptr; }

    void put(Label label) {
        copy_item(at_, label.text());
        at_ += label.text().size();
    }
    void put(const FourCC& code) {
        std::memcpy(at_, code.bytes, sizeof code.bytes);
        at_ += sizeof code.bytes;
    }
    void put_number(std::int32_t value) {
        const std::size_t size = number_text_size(value);
        render_number_text(value, size, at_);
        at_ += size;
    }
    void end_line() {
        std::memcpy(at_, "\r\n", 2);
        at_ += 2;
    }
    const char* end() const { return at_; }
    // Of the room the run was opened with, what it has not written yet.
    std::size_t room_left() const { return static_cast<std::size_t>(room_end_ - at_); }

    // The most bytes a number text takes.
    static constexpr std::size_t number_size = sizeof NumberText{}.bytes;
    static constexpr std::size_t line_end_size = 2;

private:
    char* at_ = nullptr;
    char* room_end_ = nullptr;
};

}  // namespace vornelix
