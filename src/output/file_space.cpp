/*
 * Allocates disk blocks past a file's end ahead of the writes that will fill them, then frees what
 * stays unfilled. A write that would pass the reserved end first looks up the file's real position
 * and extends the room from there. Each change to that end is also noted outside the object, so
 * both records must move together.
 */
#include "output/file_space.hpp"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

#include "core/room_past_end.hpp"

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
        // Zero stands for no limit in size_limit_, so a real limit of zero must end here.
        if (size_limit == 0) return {};
    }
    FileSpace space(fd, (flags & O_APPEND) != 0, size_limit);
    space.reserves_ = true;
    return space;
}

FileSpace& FileSpace::operator=(FileSpace&& other) noexcept {
    if (this == &other) return *this;
    // Room already held belongs to the old descriptor, so it goes back before fd_ is replaced.
    give_back();
    fd_ = std::exchange(other.fd_, -1);
    appends_ = other.appends_;
    reserves_ = std::exchange(other.reserves_, false);
    size_limit_ = other.size_limit_;
    next_ = other.next_;
    reserved_end_ = std::exchange(other.reserved_end_, 0);
    return *this;
}

void FileSpace::write(ByteSink& sink, Text bytes, off_t ahead) {
    if (!reserves_) return sink.write(bytes);
    const off_t size = static_cast<off_t>(bytes.size());
    const RoomWrite in_flight;
    // With nothing reserved, a 4096-byte write and an ahead of 65536 reserve 65536 bytes; later
    // writes skip this until next_ would pass that end.
    if (next_ + size > reserved_end_) reserve(std::max(size, ahead));
    sink.write(bytes);
    next_ += size;
}

void FileSpace::reserve(off_t length) {
    // The write's own error is the one the report tells, never this one's.
    const int saved_errno = errno;
    struct stat status;
    const off_t at = ::fstat(fd_, &status) != 0 ? -1
                     : appends_                 ? status.st_size
                                                : ::lseek(fd_, 0, SEEK_CUR);
    if (at >= 0) next_ = at;
    if (at >= status.st_size) {
        // Under a limit of 1000, a write at 900 reserves at most 100 bytes.
        if (size_limit_ > 0) length = at >= size_limit_ ? 0 : std::min(length, size_limit_ - at);
        if (length > 0) {
            // Noted before it is had: a reservation cut short by a full disk
            // may have taken some of it.
            const off_t before = reserved_end_;
            if (at + length > reserved_end_) {
                reserved_end_ = at + length;
                note_room_past_end(fd_, reserved_end_);
            }
            if (::fallocate(fd_, FALLOC_FL_KEEP_SIZE, at, length) != 0 &&
                (errno == EOPNOTSUPP || errno == ENOSYS)) {
                // Later writes go straight to the sink, while room from earlier reservations stays
                // recorded for give_back().
                reserves_ = false;
                reserved_end_ = before;
                note_room_past_end(before == 0 ? -1 : fd_, before);
            }
        }
    }
    errno = saved_errno;
}

void FileSpace::give_back() noexcept {
    if (reserved_end_ == 0) return;
    // Zeroing the end makes a second call return early.
    give_back_room(fd_, std::exchange(reserved_end_, 0));
    note_room_past_end(-1, 0);
}

}  // namespace vornelix
