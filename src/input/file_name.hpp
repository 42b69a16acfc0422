// The input file's name, from the command tail.
#pragma once

#include <string>
#include <string_view>

namespace vornelix {

struct FileName {
    std::string name;   // as the program uses it: a to z upper-cased
    std::string typed;  // the same bytes as the user typed them
    bool is_default = false;  // nothing was typed: the default name stands in
};

inline constexpr std::string_view default_file_name = "2-Frames.AVI";

// The program's arguments joined by single blanks.
std::string command_tail(int argc, const char* const* argv);

// Leading blanks skipped, cut at the first NUL or CR, a to z upper-cased;
// inner and trailing blanks stay. An empty name is the default name.
FileName file_name_from_tail(std::string_view tail);

}  // namespace vornelix
