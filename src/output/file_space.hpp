// Room in an ext4 file for the report's next blocks, had before they are
// written, and given back at the end of the output.
#pragma once

#include <cstddef>
#include <sys/types.h>

#include "output/byte_sink.hpp"

namespace vornelix {

// ext4 delays the allocation of a file's blocks written at its end: each
// 4 KiB block of a write is reserved, one by one, as the write copies it.
// Blocks allocated beforehand as one range are taken without that, in about
// two thirds of the time of a plain write (bench/run measures both floors).
// The room of a write is reserved with it, or, for a long report, `ahead`
// bytes at a time from where the writes are; it lies past the file's end,
// with the size kept, and the size moves only with the writes. What the
// writes did not fill is given back at the end of the output (a signal's
// handler gives it back through the room's note), so a report that reaches
// its file leaves no more of the disk taken than a plain write would. Only
// SIGKILL, or a power cut, can leave the room of the last reservation
// allocated past the end.
class FileSpace {
public:
    // Reserves nothing: the sink is no file on ext4.
    FileSpace() = default;
    // For the descriptor of a regular file (the caller knows it is one):
    // on ext4 it reserves, on any other file system nothing.
    static FileSpace for_file(int fd);
    FileSpace(FileSpace&& other) noexcept { *this = static_cast<FileSpace&&>(other); }
    FileSpace& operator=(FileSpace&& other) noexcept;
    ~FileSpace() { give_back(); }

    // `bytes` into `sink`, which writes them into this file where its offset
    // is (at its end, for O_APPEND), with their room had first when they go
    // past the room reserved: theirs, or `ahead` bytes when that is more.
    // Nothing is reserved inside the file (a write there overwrites what is
    // had already) or past the file size limit, and no reservation fails:
    // the write tells what the file takes.
    void write(ByteSink& sink, Text bytes, off_t ahead = 0);
    // Frees what the writes left of the room past the file's end. At the end
    // of the output, and again harmlessly.
    void give_back() noexcept;

private:
    FileSpace(int fd, bool appends, off_t size_limit)
        : fd_(fd), appends_(appends), size_limit_(size_limit) {}
    // Finds where the next write goes and reserves `length` bytes from there.
    void reserve(off_t length);

    int fd_ = -1;           // none
    bool appends_ = false;  // O_APPEND: the write lands at the end, wherever that is
    bool reserves_ = false;  // until the file system refuses
    off_t size_limit_ = 0;  // the file size limit; 0 for none
    off_t next_ = 0;          // where the next write goes, as far as the writes tell
    off_t reserved_end_ = 0;  // the end of the furthest room reserved; 0 for none
};

}  // namespace vornelix
