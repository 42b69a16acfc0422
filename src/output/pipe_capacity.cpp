#include "output/pipe_capacity.hpp"

#include <fcntl.h>
#include <sys/stat.h>

namespace vornelix {

namespace {

// The default pipe-max-size: what any user may ask for.
constexpr int widened_pipe_size = 1024 * 1024;

}  // namespace

bool is_pipe(int fd) {
    struct stat status;
    return ::fstat(fd, &status) == 0 && S_ISFIFO(status.st_mode);
}

void widen_pipe(int fd) {
    const int size = ::fcntl(fd, F_GETPIPE_SZ);
    // Refused (a smaller pipe-max-size, or the user's pipes hold their
    // limit already): the pipe stays as it is.
    if (size > 0 && size < widened_pipe_size) ::fcntl(fd, F_SETPIPE_SZ, widened_pipe_size);
}

}  // namespace vornelix
