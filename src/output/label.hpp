// The report's labels: texts written in the program's source.
#pragma once

#include <cstddef>

#include "core/file_fields.hpp"
#include "output/redirected_bytes.hpp"

namespace vornelix {

// A label of the report, written in the program's source: its length and
// whether every byte goes out as it is are settled when the program is
// compiled, so no label is scanned while the report runs.
class Label {
public:
    template <std::size_t N>
    consteval Label(const char (&literal)[N])
        : text_(literal), ordinary_(redirected_bytes::all_ordinary_bytes(text_)) {}

    constexpr Text text() const { return text_; }
    constexpr bool ordinary() const { return ordinary_; }

private:
    Text text_;
    bool ordinary_;
};

// A label of the lines that make up the bulk of a file's report (a chunk id
// the walk matches, the note of its frames): every byte of it must go out as
// it is, so that those lines go whole into the output buffer and none is
// slowed by the byte table. One that would not stops the compilation.
class OrdinaryLabel : public Label {
public:
    template <std::size_t N>
    consteval OrdinaryLabel(const char (&literal)[N]) : Label(literal) {
        if (!ordinary()) throw "a label of the bulk lines that the byte table would slow";
    }
};

}  // namespace vornelix
