// The two command tails that ask about the program instead of naming a file
// to report on: exactly "--help" and exactly "--version".
#pragma once

#include <optional>
#include <string_view>

namespace vornelix {

// The usage text or the version text when the command tail these arguments
// make is exactly "--help" or "--version"; nothing when the tail is a file
// name, which every other tail is ("-h", "--help x", "./--help"). The tail
// joins the arguments with single blanks, so it is one of the two only as
// the one and only argument; nothing needs to be joined or allocated.
std::optional<std::string_view> about_text_for(int argc, const char* const* argv);

// Writes the whole text to fd and gives the exit status: 0 once every byte
// is written; 141 when the reader of a pipe has gone (as a shell shows a tool
// ended by SIGPIPE); the run-time error's number otherwise, 61 "Disk full"
// for a full disk or file size limit, 57 "Device I/O error" for the rest.
int write_about_text(int fd, std::string_view text);

}  // namespace vornelix
