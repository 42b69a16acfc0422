/*
 * Matches two descriptors by device and inode, then checks where the output's next write lands.
 */
#include "input/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vornelix {

bool is_output_file(int fd, int output_fd) {
    if (fd < 0 || output_fd < 0) return false;
    struct stat input, output;
    if (::fstat(output_fd, &output) != 0 || !S_ISREG(output.st_mode)) return false;
    if (::fstat(fd, &input) != 0 || input.st_dev != output.st_dev || input.st_ino != output.st_ino)
        return false;
    const int flags = ::fcntl(output_fd, F_GETFL);
    if (flags >= 0 && (flags & O_APPEND)) return true;  // every write lands at the end
    // Moving by 0 only reports the offset. In a 100-byte file, offset 100 still counts and 101
    // does not.
    const off_t next = ::lseek(output_fd, 0, SEEK_CUR);
    return next >= 0 && next <= output.st_size;
}

}  // namespace vornelix
