// Writes the shipped sample AVI file: `make_sample examples/2-Frames.AVI`.
#include <cstdio>
#include <fstream>

#include "riff_builder.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.AVI\n");
        // Wrong usage gives 2, a failed stream 1.
        return 2;
    }
    const std::string bytes = riff::two_frames_sample();
    std::ofstream out(argv[1], std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open shows here too: it leaves the stream failed, and the write then does nothing.
    return out ? 0 : 1;
}
