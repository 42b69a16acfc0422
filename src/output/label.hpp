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

}  // namespace vornelix
