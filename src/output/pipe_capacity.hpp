// How a pipe is written: its capacity, and the block the report fills
// before each write into it.
#pragma once

#include <cstddef>

namespace vornelix {

// The report's block down a pipe, a quarter of a widened pipe: the reader
// has the first block soon and takes each one while the next is made, and
// the block is still in the core's cache when write(2) copies it; a whole
// MiB measured no faster and touches four times the memory. (The JSON
// document and the check keep the whole buffer: a unit that fits in it is
// written only once finished.)
inline constexpr std::size_t pipe_block_size = 256 * 1024;

// Whether `fd` is a pipe or FIFO.
bool is_pipe(int fd);

// The pipe grows to the most any user may ask for by default (the kernel's
// pipe-max-size, 1 MiB) unless it holds that already: with 64 KiB a reader
// such as cat takes at most 64 KiB a read and both sides wake each other
// every 16 pages; with 1 MiB it takes whole reads and waits less. Where the
// system allows less, the pipe stays as it is. The pipe is the reader's too:
// it only ever grows, and holds no more than the pipe-user-pages limit lets.
void widen_pipe(int fd);

}  // namespace vornelix
