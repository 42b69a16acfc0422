/*
 * Joins the arguments into one command tail, then cuts the file name out of it and keeps both the
 * typed and the upper-cased spelling.
 */
#include "input/file_name.hpp"

#include "core/file_fields.hpp"

namespace vornelix {

std::string command_tail(int argc, const char* const* argv) {
    std::string tail;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) tail += ' ';
        tail += argv[i];
    }
    return tail;
}

FileName file_name_from_tail(std::string_view tail) {
    std::size_t start = tail.find_first_not_of(' ');
    if (start == std::string_view::npos) start = tail.size();
    // The explicit length 2 keeps the NUL in the set; as a plain C string the literal would end
    // before it.
    std::size_t end = tail.find_first_of(std::string_view("\0\r", 2), start);
    if (end == std::string_view::npos) end = tail.size();

    FileName file{std::string(tail.substr(start, end - start)), {}};
    file.typed = file.name;
    for (char& c : file.name) c = ascii_upper(c);
    if (file.name.empty()) {
        file.name = file.typed = std::string(default_file_name);
        file.is_default = true;
    }
    return file;
}

}  // namespace vornelix
