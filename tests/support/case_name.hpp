// The name of a parameterised case in the test listings and in ctest: the
// row's own words as an identifier, then its index. It holds nothing of the
// row's bytes, so it is the same in every build, and it stays short whatever
// a row added later says.
#pragma once

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace harness {

// Each run of characters other than letters and digits is one underscore;
// the words are cut at 60 characters, so the name is at most 66.
inline std::string case_name(std::string_view words, std::size_t index) {
    std::string name;
    for (const char c : words) {
        if (name.size() == 60) break;
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    if (!name.empty() && name.back() != '_') name += '_';
    return name + std::to_string(index);
}

// The generator for a table of rows that each have a `name`.
inline constexpr auto row_name = [](const auto& info) { return case_name(info.param.name, info.index); };

}  // namespace harness
