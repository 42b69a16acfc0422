// Room in an ext4 file for the report's next block, had before the block is
// written.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace vornelix {

// ext4 delays the allocation of a file's blocks written at its end: each
// 4 KiB block of a write is reserved, one by one, as the write copies it.
// Blocks allocated beforehand as one range are taken without that, in about
// two thirds of the time of a 1 MiB write (bench/run measures both floors).
// The range is exactly the bytes about to be written, so a report that
// reaches its file whole leaves no more of the disk taken than a plain write
// would; the size of the file moves only with the write itself.
class FileSpace {
public:
    // Allocates nothing: the sink is no file on ext4.
    FileSpace() = default;
    // For the descriptor of a regular file (the caller knows it is one):
    // on ext4 it allocates, on any other file system nothing.
    static FileSpace for_file(int fd);

    // Allocates the `size` bytes that the next write puts at the end of the
    // file. Nothing is allocated inside the file (a write there overwrites
    // what is had already) or past the file size limit, and nothing fails:
    // the write that follows tells what the file takes.
    void allocate_next(std::size_t size);

private:
    explicit FileSpace(int fd, bool appends, off_t size_limit)
        : fd_(fd), appends_(appends), size_limit_(size_limit) {}

    int fd_ = -1;           // none
    bool appends_ = false;  // O_APPEND: the write lands at the end, wherever that is
    off_t size_limit_ = 0;  // the file size limit; 0 for none
};

}  // namespace vornelix
