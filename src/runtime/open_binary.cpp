/*
 * Turns a file name into an open read-only descriptor or a run-time error. Empty, reserved and
 * wildcard names are refused first; resolve_path then finds the spelling on disk, and the file is
 * opened and checked for its kind. When the open fails, the parent directory is examined to tell a
 * missing file from a missing path.
 */
#include "runtime/open_binary.hpp"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "runtime/run_time_error.hpp"

namespace vornelix {

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
        if (fold(a[i]) != fold(b[i])) return false;
    }
    return true;
}

// Leading, doubled and trailing slashes each leave an empty part, so joining the parts with
// slashes gives the same path back: "/A" splits into "" and "A". The views point into the caller's
// string, which must outlive them.
std::vector<std::string_view> split_components(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) slash = path.size();
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

// lstat does not follow links, so a dangling link counts as an exact match and no other spelling
// is searched for.
bool entry_exists(const std::string& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::optional<std::string> entry_ignoring_case(const std::string& directory,
                                               std::string_view wanted, std::string_view typed) {
    DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> chosen;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view entry_name = entry->d_name;
        if (!equal_ignoring_ascii_case(entry_name, wanted)) continue;
        if (entry_name == typed) {
            chosen = std::string(typed);
            break;
        }
        // readdir promises no order, so the smallest match is kept until the typed spelling turns
        // up. For FOO typed as Foo, the entries foo and FOo give FOo.
        if (!chosen || entry_name < *chosen) chosen = std::string(entry_name);
    }
    ::closedir(dir);
    return chosen;
}

bool is_directory(const std::string& path) {
    struct stat info;
    return ::stat(path.empty() ? "." : path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A reserved device name: four letters of a DOS device and a colon.
std::optional<int> reserved_device_error(std::string_view name) {
    // Only the first five characters count, so "com1:" and "COM1:9600" are both reserved, while
    // "COM10:" is not.
    if (name.size() < 5 || name[4] != ':') return std::nullopt;
    std::string device(name.substr(0, 4));
    for (char& c : device)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (device == "PIPE") return error::device_unavailable;
    if (device == "COM1" || device == "COM2") {
        const char* port = device == "COM1" ? "/dev/ttyS0" : "/dev/ttyS1";
        // Both outcomes are errors: an existing port only changes which one is raised.
        return ::access(port, F_OK) == 0 ? error::bad_file_mode : error::device_unavailable;
    }
    for (std::string_view reserved : {"KYBD", "SCRN", "CONS", "LPT1", "LPT2", "LPT3"})
        if (device == reserved) return error::bad_file_mode;
    return std::nullopt;
}

int open_error(int host_error, const std::string& path) {
    switch (host_error) {
    case ENOENT:
    case ENOTDIR: {
        // The parent keeps its slash, so "/X" checks "/" rather than an empty path. A name without
        // a slash leaves it empty, which is_directory takes as the current directory.
        const std::size_t slash = path.find_last_of('/');
        const std::string parent = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        return is_directory(parent) ? error::file_not_found : error::path_not_found;
    }
    case EAGAIN:
        return error::permission_denied;
    case ENAMETOOLONG:
        return error::bad_file_name;
    case ENOMEDIUM:
        return error::disk_not_ready;
    default:
        return error::path_file_access_error;
    }
}

}  // namespace

std::string resolve_path(const FileName& file) {
    const std::vector<std::string_view> wanted = split_components(file.name);
    const std::vector<std::string_view> typed = split_components(file.typed);
    std::string path;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (i > 0) path += '/';
        // These parts have no case to match. A leading empty part adds nothing itself, but the
        // slash before the next part then makes the path absolute.
        if (wanted[i].empty() || wanted[i] == "." || wanted[i] == "..") {
            path += wanted[i];
            continue;
        }
        const std::string directory = path;
        std::string candidate = path + std::string(wanted[i]);
        if (!entry_exists(candidate)) {
            // The typed parts are paired with the wanted ones by position; where there are fewer
            // of them, the wanted spelling decides.
            const std::string_view spelling = i < typed.size() ? typed[i] : wanted[i];
            if (auto match = entry_ignoring_case(directory, wanted[i], spelling))
                candidate = directory + *match;
        }
        // Later parts are looked up below the spelling found here: if DATA matched data, the next
        // search reads "data/".
        path = std::move(candidate);
    }
    return path;
}

BinaryFile open_binary(const FileName& file, CallSite where) {
    const std::string& name = file.name;
    if (name.empty()) raise_error(error::bad_file_name_or_number, where);
    if (auto device_error = reserved_device_error(name)) raise_error(*device_error, where);

    // Without a slash, npos + 1 wraps to 0 and the whole name is checked. Wildcards in the
    // directory parts are not refused here.
    const std::string_view last = std::string_view(name).substr(name.find_last_of('/') + 1);
    if (last.find_first_of("*?") != std::string_view::npos) raise_error(error::bad_file_name, where);

    const std::string path = resolve_path(file);
    // Non-blocking only for the open itself, so a FIFO without a writer
    // cannot hold the program before its first line.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // errno is passed by value, so the stat call inside open_error cannot change the error being
    // mapped.
    if (fd < 0) raise_error(open_error(errno, path), where);

    struct stat info;
    // A directory can be opened read-only, so it has to be ruled out after the open. The
    // descriptor is closed before the error is raised, as nothing owns it yet.
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        raise_error(error::path_file_access_error, where);
    }
    // The current flags are fetched first so that only O_NONBLOCK is cleared and later reads can
    // wait for data.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) < 0) {
        ::close(fd);
        raise_error(error::device_io_error, where);
    }
    // The second argument is true for whatever is not a regular file, such as a FIFO or a
    // terminal.
    return BinaryFile(fd, !S_ISREG(info.st_mode));
}

}  // namespace vornelix
