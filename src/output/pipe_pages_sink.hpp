// The report's bytes into a pipe as pages of their own, handed to the pipe
// with vmsplice(2) rather than copied into it by write(2).
#pragma once

#include <cstddef>

#include "output/byte_sink.hpp"
#include "output/fd_sink.hpp"

namespace vornelix {

// A pipe holds the pages that vmsplice hands it, not copies of them, and a
// reader may keep them long after (tee into another pipe read later, splice
// into a file or a socket): a byte it sees must never change. So no page is
// handed over that the program could write again:
// - each piece of a write (at most block_size bytes) is copied into a
//   mapping made for it alone: fresh anonymous pages from the kernel, shared
//   with nobody, not inherited by a child (MADV_DONTFORK);
// - those pages are handed over, and the mapping is unmapped as soon as the
//   hand-over ends, whether the pipe took all of it, part of it (a break, a
//   reader gone) or failed; nothing writes into a mapping after its copy.
//   From the unmap on no address of the program reaches the pages, which the
//   kernel frees only when the pipe and every reader that holds them let
//   them go;
// - nothing is handed with SPLICE_F_GIFT, so no reader can take a page over
//   into its own page cache either.
// The waits, the break and the failures are those of the FdSink beneath.
// Where vmsplice or a mapping cannot be had, the bytes are written with
// write(2), which copies them.
//
// The pipe is widened first, to the largest pipe any user may ask for by
// default (pipe-max-size): a reader such as cat then takes a whole buffer
// at each read, and both sides wait on each other less often.
class PipePagesSink final : public ByteSink {
public:
    // The bytes written at most at once into a pipe: the output buffer's
    // block there (bench/run measured 1 MiB slower), a quarter of the pipe.
    static constexpr std::size_t block_size = 256 * 1024;

    // `fd`: a pipe or FIFO that does not block (the report's own open).
    PipePagesSink(int fd, const BreakNotice& breaks);

    void write(Text bytes) override;

private:
    static ssize_t splice_pages(int fd, const void* bytes, std::size_t n);
    // The piece through pages of its own; false when no mapping can be had.
    bool hand_over_copy(Text piece);

    FdSink pages_out_;   // vmsplice
    FdSink copies_out_;  // write(2), when no mapping can be had
};

}  // namespace vornelix
