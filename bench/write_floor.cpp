// The floor for writing a report of a given size: writes BYTES bytes to
// standard output with write(2), all from one buffer of BUFFER bytes, which is
// filled once before the first write. Nothing is made per byte, so its time is
// the system's cost of taking that many bytes in writes of that size.
//
//   write_floor [--allocate] BYTES [BUFFER]      BUFFER: 1048576 (1 MiB) unless given
//
// --allocate (standard output a file): the room of each write is allocated
// first, as the program's ring does into a file on ext4, so its time is that
// way's floor.
//
// The buffer holds report-like text (short lines of letters and digits), so
// the file or pipe receives bytes of the same kind as a report's.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "output/file_space.hpp"

namespace {

constexpr long long default_buffer = 1024 * 1024;

bool parse_count(const char* text, long long smallest, long long& out) {
    char* end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < smallest) return false;
    out = value;
    return true;
}

std::vector<char> report_like_text(std::size_t size) {
    static constexpr char line[] = "Stream offset ---------- 123456\n";
    std::vector<char> text(size);
    for (std::size_t i = 0; i < size; ++i) text[i] = line[i % (sizeof line - 1)];
    return text;
}

// Writes all n bytes, going on after a short write or a signal.
bool write_whole(const char* bytes, std::size_t n) {
    while (n > 0) {
        const ssize_t written = ::write(STDOUT_FILENO, bytes, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        n -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool allocate = argc > 1 && std::strcmp(argv[1], "--allocate") == 0;
    if (allocate) --argc, ++argv;
    long long total = 0, buffer_size = default_buffer;
    if (argc < 2 || argc > 3 || !parse_count(argv[1], 0, total) ||
        (argc == 3 && !parse_count(argv[2], 1, buffer_size))) {
        std::fprintf(stderr, "usage: write_floor [--allocate] BYTES [BUFFER]\n");
        return 2;
    }
    const std::vector<char> buffer = report_like_text(static_cast<std::size_t>(buffer_size));
    vornelix::FileSpace space =
        allocate ? vornelix::FileSpace::for_file(STDOUT_FILENO) : vornelix::FileSpace();
    while (total > 0) {
        const long long step = total < buffer_size ? total : buffer_size;
        space.allocate_next(static_cast<std::size_t>(step));
        if (!write_whole(buffer.data(), static_cast<std::size_t>(step))) {
            std::fprintf(stderr, "write_floor: %s\n", std::strerror(errno));
            return 1;
        }
        total -= step;
    }
    return 0;
}
