#include "input/open_error.hpp"

#include <sys/stat.h>

#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"

namespace vornelix {

namespace {

bool is_directory(const std::string& path) {
    struct stat info;
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

int open_error(int host_error, const std::string& path) {
    const int number = run_time_error_for(HostOperation::open_file, host_error);
    if (number != error::file_not_found) return number;
    // Missing: the file itself, or a directory on the way to it.
    const std::size_t slash = path.find_last_of('/');
    const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    return is_directory(parent) ? error::file_not_found : error::path_not_found;
}

}  // namespace vornelix
