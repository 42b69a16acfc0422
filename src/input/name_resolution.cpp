#include "input/name_resolution.hpp"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"
#include "core/file_fields.hpp"

namespace vornelix {

namespace {

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    return true;
}

[[noreturn]] void raise_host_error(int host_error, const CallSite& where) {
    raise_error(run_time_error_for(HostOperation::open_file, host_error), where);
}

// The directory the walk has reached: the current directory to begin with,
// then one descriptor at a time.
class WalkedDirectory {
public:
    WalkedDirectory() = default;
    WalkedDirectory(const WalkedDirectory&) = delete;
    WalkedDirectory& operator=(const WalkedDirectory&) = delete;
    ~WalkedDirectory() { release(); }

    int fd() const { return fd_; }
    // Into `name` below this directory; false when it is no directory that
    // can be entered.
    bool enter(const std::string& name, const CallSite& where) {
        int next;
        while ((next = ::openat(fd_, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) < 0 &&
               errno == EINTR) {
        }
        if (next < 0) {
            if (out_of_descriptors(errno)) raise_host_error(errno, where);
            return false;
        }
        release();
        fd_ = next;
        return true;
    }

private:
    void release() {
        if (fd_ != AT_FDCWD) ::close(std::exchange(fd_, AT_FDCWD));
    }
    int fd_ = AT_FDCWD;
};

bool entry_exists(const WalkedDirectory& dir, const std::string& name) {
    struct stat info;
    return ::fstatat(dir.fd(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// The first entry of the directory equal to `wanted` ignoring case, in byte order.
std::optional<std::string> entry_ignoring_case(const WalkedDirectory& dir,
                                               std::string_view wanted, const CallSite& where) {
    if (wanted.size() > NAME_MAX) return std::nullopt;
    int listing;
    while ((listing = ::openat(dir.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) < 0 &&
           errno == EINTR) {
    }
    if (listing < 0) {
        if (out_of_descriptors(errno)) raise_host_error(errno, where);
        return std::nullopt;  // a directory that may be searched but not read
    }
    DIR* entries = ::fdopendir(listing);
    if (entries == nullptr) {
        ::close(listing);
        return std::nullopt;
    }
    std::optional<std::string> chosen;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (equal_ignoring_ascii_case(name, wanted) && (!chosen || name < *chosen))
            chosen = std::string(name);
    }
    ::closedir(entries);
    return chosen;
}

std::string spelling_on_disk(const WalkedDirectory& dir, std::string_view typed,
                             std::string_view upper, const CallSite& where) {
    std::string spelling(typed);
    if (entry_exists(dir, spelling)) return spelling;
    spelling = upper;
    if (spelling != typed && entry_exists(dir, spelling)) return spelling;
    if (auto match = entry_ignoring_case(dir, upper, where)) return *match;
    return spelling;
}

}  // namespace

std::string resolve_path(const FileName& file, const BreakNotice* breaks, const CallSite& where) {
    const std::string& upper = file.name;
    // The typed spelling is the same name before upper-casing; a name given
    // otherwise (the default name) is its own spelling.
    const std::string& typed = file.typed.size() == upper.size() ? file.typed : upper;
    // What the system would refuse whole, before it walks a single component.
    if (upper.size() >= PATH_MAX) raise_host_error(ENAMETOOLONG, where);

    std::string path;
    path.reserve(upper.size());
    WalkedDirectory dir;
    bool found_so_far = true;
    std::size_t start = 0;
    for (;;) {
        if (breaks != nullptr && breaks->break_pending()) end_wait_for_break();
        std::size_t slash = upper.find('/', start);
        const bool last = slash == std::string::npos;
        if (last) slash = upper.size();
        const std::string_view wanted = std::string_view(upper).substr(start, slash - start);
        const std::string_view as_typed = std::string_view(typed).substr(start, slash - start);

        std::string component;
        if (start == 0 && wanted.empty() && !last) {
            component = "/";  // the root, where an absolute name starts
        } else if (wanted.empty() || wanted == "." || wanted == "..") {
            component = wanted;
        } else if (found_so_far) {
            component = spelling_on_disk(dir, as_typed, wanted, where);
        } else {
            component = wanted;
        }
        path += wanted.empty() ? std::string_view() : std::string_view(component);
        if (last) break;
        path += '/';
        if (found_so_far && !component.empty()) found_so_far = dir.enter(component, where);
        start = slash + 1;
    }
    return path;
}

}  // namespace vornelix
