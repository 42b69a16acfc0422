/* The floor of walking an AVI file's chunks: preads each chunk header of the
 * file in turn, from the first RIFF to the end of the last, going into every
 * RIFF and LIST and over every other chunk's body (and its pad byte), and
 * prints how many headers it read. Nothing else is read, so its time is the
 * system's cost of those reads: what any view that walks the file pays at
 * the least. A C program linked to the C library alone; bench/run builds it.
 *
 *   header_read_floor FILE */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static uint32_t le32(const unsigned char *p) {
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int main(int argc, char **argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: header_read_floor FILE\n");
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    struct stat status;
    if (fd < 0 || fstat(fd, &status) != 0) {
        perror(argv[1]);
        return 1;
    }
    /* The ends of the lists the walk is in: a list's children end at its end. */
    long long ends[64];
    int depth = 0;
    long long at = 0, size = status.st_size, headers = 0;
    unsigned char header[12];
    while (at + 8 <= size) {
        while (depth > 0 && at + 8 > ends[depth - 1]) at = ends[--depth];
        if (at + 8 > size) break;
        if (pread(fd, header, 12, at) < 8) break;
        ++headers;
        long long body = le32(header + 4);
        int list = memcmp(header, "RIFF", 4) == 0 || memcmp(header, "LIST", 4) == 0;
        if (list && depth < 64) {
            ends[depth++] = at + 8 + body + (body & 1);
            at += 12;
        } else {
            at += 8 + body + (body & 1);
        }
    }
    printf("%lld\n", headers);
    close(fd);
    return 0;
}
