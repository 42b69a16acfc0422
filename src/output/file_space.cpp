#include "output/file_space.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vornelix {

namespace {

// statfs's f_type of ext2, ext3 and ext4 alike; only ext4's extent files
// take the allocation, and the first refusal ends the tries.
constexpr long ext_magic = 0xEF53;

}  // namespace

FileSpace FileSpace::for_file(int fd) {
    struct statfs file_system;
    if (::fstatfs(fd, &file_system) != 0 || file_system.f_type != ext_magic) return {};
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1) return {};
    off_t size_limit = 0;
    struct rlimit limit;
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < static_cast<rlim_t>(std::numeric_limits<off_t>::max())) {
        size_limit = static_cast<off_t>(limit.rlim_cur);
        if (size_limit == 0) return {};
    }
    return FileSpace(fd, (flags & O_APPEND) != 0, size_limit);
}

void FileSpace::allocate_next(std::size_t size) {
    if (fd_ < 0 || size == 0) return;
    // The write's own error is the one the report tells, never this one's.
    const int saved_errno = errno;
    struct stat status;
    if (::fstat(fd_, &status) == 0) {
        const off_t end = status.st_size;
        const off_t at = appends_ ? end : ::lseek(fd_, 0, SEEK_CUR);
        off_t length = static_cast<off_t>(size);
        if (size_limit_ > 0) length = at >= size_limit_ ? 0 : std::min(length, size_limit_ - at);
        if (at >= end && length > 0 &&
            ::fallocate(fd_, FALLOC_FL_KEEP_SIZE, at, length) != 0 &&
            (errno == EOPNOTSUPP || errno == ENOSYS)) {
            fd_ = -1;
        }
    }
    errno = saved_errno;
}

}  // namespace vornelix
