// Writes the benchmark's AVI files: one uncompressed 32-bit video stream of
// `frames` "00db" frames, every frame `width` x `height` pixels, followed by a
// full "idx1" with one entry per frame. The bytes depend only on the
// arguments, so the same command always writes the same file.
//
//   make_bench_avi FRAMES WIDTH HEIGHT OUTPUT.AVI
//   make_bench_avi --index-only ENTRIES OUTPUT.AVI
//
// 1 x 1 gives frames of 4 bytes (the walk's cost per chunk); 512 x 512 gives
// frames of 1 MiB (the cost of stepping over bodies).
//
// --index-only writes the 1 x 1 file's headers, an empty "movi" and an "idx1"
// of ENTRIES entries, the same entries as the file of ENTRIES frames: every
// chunk is one the walk reads whole, so nothing is stepped over and the report
// is the same whether the file is read from disk or from a pipe.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "riff_builder.hpp"

namespace {

constexpr std::int64_t bytes_per_pixel = 4;
constexpr std::int64_t keyframe_flag = 0x10;
constexpr std::int64_t largest_riff_body = 0x7FFFFFFF;

// Writes in large blocks, so that a file of millions of chunks is one pass.
class BlockWriter {
public:
    explicit BlockWriter(const char* path) : file_(path, std::ios::binary | std::ios::trunc) {}
    void put(std::string_view bytes) {
        block_ += bytes;
        if (block_.size() >= block_size) drain();
    }
    void put_repeated(char byte, std::int64_t count) {
        while (count > 0) {
            const auto step = std::min<std::int64_t>(count, block_size);
            block_.append(static_cast<std::size_t>(step), byte);
            count -= step;
            if (block_.size() >= block_size) drain();
        }
    }
    bool finish() {
        drain();
        file_.close();
        return static_cast<bool>(file_);
    }

private:
    static constexpr std::size_t block_size = 1 << 20;
    void drain() {
        file_.write(block_.data(), static_cast<std::streamsize>(block_.size()));
        block_.clear();
    }
    std::ofstream file_;
    std::string block_;
};

bool parse_count(const char* text, std::int64_t& out) {
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value < 1) return false;
    out = value;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const bool index_only = argc == 4 && std::string_view(argv[1]) == "--index-only";
    std::int64_t frames = 0, width = 1, height = 1;
    const bool usable =
        index_only ? parse_count(argv[2], frames)
                   : argc == 5 && parse_count(argv[1], frames) && parse_count(argv[2], width) &&
                         parse_count(argv[3], height);
    if (!usable) {
        std::fprintf(stderr,
                     "usage: make_bench_avi FRAMES WIDTH HEIGHT OUTPUT.AVI\n"
                     "       make_bench_avi --index-only ENTRIES OUTPUT.AVI\n");
        return 2;
    }
    const char* output = argv[argc - 1];
    const std::int64_t frame_size = width * height * bytes_per_pixel;  // rows need no padding
    const std::int64_t frame_chunk = 8 + frame_size;
    const std::int64_t frames_in_movi = index_only ? 0 : frames;
    const std::int64_t movi_body = 4 + frames_in_movi * frame_chunk;
    const std::int64_t index_body = frames * 16;

    riff::MainHeader main_header;
    main_header.micro_sec_per_frame = 40000;
    main_header.max_bytes_per_sec = frame_size * 25;
    main_header.total_frames = frames;
    main_header.suggested_buffer_size = frame_chunk;
    main_header.width = width;
    main_header.height = height;
    riff::StreamHeader stream_header;
    stream_header.rate = 25;
    stream_header.length = frames;
    stream_header.suggested_buffer_size = frame_size;
    stream_header.frame_right_bottom = (height << 16) | width;
    riff::BitmapInfo bitmap;
    bitmap.width = width;
    bitmap.height = height;
    bitmap.bit_count = bytes_per_pixel * 8;
    bitmap.size_image = frame_size;
    const std::string hdrl =
        riff::list("hdrl", riff::avih(main_header) +
                               riff::list("strl", riff::strh(stream_header) + riff::strf(bitmap)));

    const std::int64_t riff_body = 4 + static_cast<std::int64_t>(hdrl.size()) + 8 + movi_body +
                                   8 + index_body;
    if (riff_body > largest_riff_body) {
        std::fprintf(stderr, "make_bench_avi: a RIFF body of %lld bytes does not fit\n",
                     static_cast<long long>(riff_body));
        return 2;
    }

    BlockWriter out(output);
    out.put(riff::concat({"RIFF", riff::le32(riff_body), "AVI "}));
    out.put(hdrl);
    out.put(riff::concat({"LIST", riff::le32(movi_body), "movi"}));
    for (std::int64_t frame = 0; frame < frames_in_movi; ++frame) {
        out.put(riff::concat({"00db", riff::le32(frame_size)}));
        // A grey that changes from frame to frame, so no two neighbours match.
        out.put_repeated(static_cast<char>(0x40 + frame % 64), frame_size);
    }
    // Offsets count from the "movi" list type, as AVI writers store them.
    out.put(riff::concat({"idx1", riff::le32(index_body)}));
    for (std::int64_t frame = 0; frame < frames; ++frame)
        out.put(riff::index_entry({"00db", keyframe_flag, 4 + frame * frame_chunk, frame_size}));
    return out.finish() ? 0 : 1;
}
