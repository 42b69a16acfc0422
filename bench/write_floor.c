/* The floor for writing a report of a given size: writes BYTES bytes to
 * standard output with write(2), all from one buffer of BUFFER bytes, filled
 * once before the first write. A C program linked to the C library alone, so
 * its own start is as cheap as a process's can be, and nothing is made per
 * byte: its time is the system's cost of taking that many bytes in writes of
 * that size.
 *
 *   write_floor [--allocate] BYTES [BUFFER]      BUFFER: 262144 (256 KiB) unless given
 *
 * --allocate (standard output a file): before the writes reach each MiB of
 * the file, that MiB is reserved with fallocate(FALLOC_FL_KEEP_SIZE), so ext4
 * takes the writes without reserving their 4 KiB blocks one by one: the
 * allocated floor. What is reserved past the last byte is given back at the
 * end, as the program does.
 *
 * The buffer holds report-like text (short lines of letters and digits), so
 * the file or pipe receives bytes of the same kind as a report's. */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { default_buffer = 256 * 1024, reservation = 1024 * 1024 };

static int parse_count(const char *text, long long smallest, long long *out) {
    char *end = NULL;
    errno = 0;
    long long value = strtoll(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < smallest) return 0;
    *out = value;
    return 1;
}

/* Writes all n bytes, going on after a short write or a signal. */
static int write_whole(const char *bytes, size_t n) {
    while (n > 0) {
        ssize_t written = write(STDOUT_FILENO, bytes, n);
        if (written < 0) {
            if (errno == EINTR) continue;
            return 0;
        }
        bytes += written;
        n -= (size_t)written;
    }
    return 1;
}

int main(int argc, char **argv) {
    int allocate = argc > 1 && strcmp(argv[1], "--allocate") == 0;
    if (allocate) --argc, ++argv;
    long long total = 0, buffer_size = default_buffer;
    if (argc < 2 || argc > 3 || !parse_count(argv[1], 0, &total) ||
        (argc == 3 && !parse_count(argv[2], 1, &buffer_size))) {
        fprintf(stderr, "usage: write_floor [--allocate] BYTES [BUFFER]\n");
        return 2;
    }
    static const char line[] = "Stream offset ---------- 123456\n";
    char *buffer = malloc((size_t)buffer_size);
    if (!buffer) return 1;
    for (long long i = 0; i < buffer_size; ++i) buffer[i] = line[i % (sizeof line - 1)];

    off_t at = allocate ? lseek(STDOUT_FILENO, 0, SEEK_CUR) : -1;
    off_t reserved = at;
    if (at < 0) allocate = 0;
    while (total > 0) {
        long long step = total < buffer_size ? total : buffer_size;
        if (allocate && at + step > reserved) {
            if (fallocate(STDOUT_FILENO, FALLOC_FL_KEEP_SIZE, reserved, reservation) == 0)
                reserved += reservation;
            else
                allocate = 0;
        }
        if (!write_whole(buffer, (size_t)step)) {
            fprintf(stderr, "write_floor: %s\n", strerror(errno));
            return 1;
        }
        at += step;
        total -= step;
    }
    if (allocate && reserved > at)
        fallocate(STDOUT_FILENO, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, at, reserved - at);
    return 0;
}
