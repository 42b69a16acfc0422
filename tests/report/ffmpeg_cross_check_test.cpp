// AVI files written by an independent writer (ffmpeg), reported by the program
// and read back by ffprobe: the headers the report decodes agree with what
// ffprobe reads from the same file, and the walk meets every data chunk.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "report_harness.hpp"
#include "shell_run.hpp"

namespace {

using harness::run_shell;

// Both lookups are joined by &&, so a machine with just one of the two tools counts as having
// neither. Their output is thrown away because the exit status is all that matters here.
bool writer_installed() {
    return run_shell("command -v ffmpeg >/dev/null 2>&1 && command -v ffprobe >/dev/null 2>&1")
               .status == 0;
}

// ffprobe's flat output: key=value, string values in quotes.
std::map<std::string, std::string> parse_flat(const std::string& text) {
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        // A last line without a newline still counts: end becomes the text's size, start moves one
        // past it, and the loop stops.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        // The split is at the first equals sign, so a value may hold more of them. Lines with
        // none, such as error text mixed into the output, are skipped.
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) continue;
        std::string value = line.substr(equals + 1);
        // The size test keeps a value of one lone quote from passing as a quoted string, since
        // that character is both front and back.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        values[line.substr(0, equals)] = value;
    }
    return values;
}

// One chunk of a report: its id as printed and the lines that follow its
// chunk line.
struct ReportChunk {
    std::string id;
    std::vector<std::string> lines;
};

std::vector<ReportChunk> parse_report(const std::string& report) {
    const std::string chunk_label = "CHUNK sig = ", length_label = ", length = ";
    std::vector<ReportChunk> chunks;
    std::size_t start = 0;
    while (start < report.size()) {
        std::size_t end = report.find("\r\n", start);
        if (end == std::string::npos) end = report.size();
        const std::string line = report.substr(start, end - start);
        // Report lines end in two characters, CR and LF, hence the step of 2. A final line without
        // them puts start beyond the size, which ends the loop.
        start = end + 2;
        if (line.starts_with(chunk_label)) {
            // The search starts behind the 12-character label: in "CHUNK sig = 00db, length =  4 "
            // it finds position 16, so the id is the 4 characters from 12. An id printed as
            // nothing gives an empty string, as with the last chunk line of a report.
            const std::size_t id_end = line.find(length_label, chunk_label.size());
            chunks.push_back({line.substr(chunk_label.size(), id_end - chunk_label.size()), {}});
        } else if (!chunks.empty()) {
            // Lines before the first chunk line belong to no chunk and are dropped. The blank line
            // printed ahead of a chunk line lands in the chunk before it.
            chunks.back().lines.push_back(line);
        }
    }
    return chunks;
}

std::vector<const ReportChunk*> chunks_with_id(const std::vector<ReportChunk>& chunks,
                                               std::string_view id) {
    // The result points into the caller's vector, which must outlive it and must not grow
    // meanwhile. File order is kept, and the caller relies on that to match the nth header with
    // stream n.
    std::vector<const ReportChunk*> found;
    for (const ReportChunk& chunk : chunks)
        if (chunk.id == id) found.push_back(&chunk);
    return found;
}

// The text after the label on the chunk's line that starts with it.
std::optional<std::string> field(const ReportChunk& chunk, std::string_view label) {
    for (const std::string& line : chunk.lines)
        if (line.starts_with(label)) return line.substr(label.size());
    return std::nullopt;
}

// Reads the number behind a label; stoll skips the leading blanks and stops at the trailing one,
// so " 4 " gives 4. A missing label is recorded as a failure and yields -1, which lets the
// remaining comparisons run; text that does not start with a number throws.
long long number(const ReportChunk& chunk, std::string_view label) {
    const std::optional<std::string> text = field(chunk, label);
    EXPECT_TRUE(text.has_value()) << "no line " << label << " in chunk " << chunk.id;
    return text ? std::stoll(*text) : -1;
}

long long stream_number(const std::map<std::string, std::string>& probe, int stream,
                        const std::string& key) {
    const std::string full = "streams.stream." + std::to_string(stream) + "." + key;
    const auto found = probe.find(full);
    EXPECT_NE(found, probe.end()) << "ffprobe gave no " << full;
    // Base 0 lets the prefix decide, so "32" is read as decimal and "0x0001" as hexadecimal 1. The
    // codec tag needs this.
    return found == probe.end() ? -1 : std::stoll(found->second, nullptr, 0);
}

// Unlike stream_number, a missing key is no failure here but an empty string. An empty codec_type
// then ends in the unexpected-type branch, and an empty pix_fmt skips the bit depth check.
std::string stream_text(const std::map<std::string, std::string>& probe, int stream,
                        const std::string& key) {
    const auto found = probe.find("streams.stream." + std::to_string(stream) + "." + key);
    return found == probe.end() ? std::string() : found->second;
}

struct Fraction {
    long long numerator, denominator;
};

// "10/1" gives 10 and 1, and a plain "25" gives 25 over 1. Nothing is reduced, so compare two
// rates by cross-multiplying, not field by field.
Fraction fraction(const std::string& text) {
    const std::size_t slash = text.find('/');
    if (slash == std::string::npos) return {std::stoll(text), 1};
    return {std::stoll(text.substr(0, slash)), std::stoll(text.substr(slash + 1))};
}

struct WriterCase {
    const char* name;
    // Pasted unquoted into a shell command, so the shell splits it into words.
    const char* ffmpeg_options;  // inputs and codecs, before the output file
};

// The cases vary depth, codec and stream count, and include bodies of odd length: 333 mono samples
// of one byte make a 333-byte chunk, which is followed by a pad byte the walk must step over.
const WriterCase writer_cases[] = {
    {"24-bit video",
     "-f lavfi -i testsrc=size=32x24:rate=10 -frames:v 3 -c:v rawvideo -pix_fmt bgr24"},
    {"8-bit palette video",
     "-f lavfi -i testsrc=size=48x16:rate=25 -frames:v 4 -c:v rawvideo -pix_fmt pal8"},
    {"24-bit video and 8-bit sound",
     "-f lavfi -i testsrc=size=32x24:rate=10 -f lavfi -i sine=frequency=440:sample_rate=8000 "
     "-frames:v 3 -t 0.3 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_u8 -ac 1"},
    {"palette video and odd-length sound chunks",
     "-f lavfi -i testsrc=size=32x24:rate=25 "
     "-f lavfi -i sine=frequency=440:sample_rate=11025:samples_per_frame=333 "
     "-frames:v 5 -t 0.2 -c:v rawvideo -pix_fmt pal8 -c:a pcm_u8 -ac 1"},
    {"compressed video, odd-length frames",
     "-f lavfi -i testsrc=size=32x24:rate=10 -frames:v 3 -c:v mjpeg"},
    {"sound only", "-f lavfi -i sine=frequency=440:sample_rate=8000 -t 0.2 -c:a pcm_u8"},
    {"16-bit stereo sound",
     "-f lavfi -i testsrc=size=16x16:rate=5 -f lavfi -i sine=frequency=440:sample_rate=22050 "
     "-frames:v 2 -t 0.4 -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le -ac 2"},
};

// The bit depth of the uncompressed formats written here.
std::optional<long long> bits_per_pixel(const std::string& pixel_format) {
    if (pixel_format == "bgr24") return 24;
    if (pixel_format == "pal8") return 8;
    // Any other format, such as the one mjpeg frames use, has no expected depth, and the caller
    // leaves that check out.
    return std::nullopt;
}

// Matches the nth strh and strf of the report with ffprobe's stream n. The ASSERT lines return
// from this function alone, so the caller goes on to its next file.
void check_against_ffprobe(const std::string& report,
                           const std::map<std::string, std::string>& probe) {
    const std::vector<ReportChunk> chunks = parse_report(report);
    const std::vector<const ReportChunk*> main_headers = chunks_with_id(chunks, "avih");
    const std::vector<const ReportChunk*> stream_headers = chunks_with_id(chunks, "strh");
    const std::vector<const ReportChunk*> stream_formats = chunks_with_id(chunks, "strf");
    const std::vector<const ReportChunk*> indexes = chunks_with_id(chunks, "idx1");
    const int streams = static_cast<int>(std::stoll(probe.at("format.nb_streams")));
    // These counts must hold before the code below takes front() or indexes by stream number; a
    // short vector would be read out of bounds.
    ASSERT_EQ(main_headers.size(), 1u);
    ASSERT_EQ(stream_headers.size(), static_cast<std::size_t>(streams));
    ASSERT_EQ(stream_formats.size(), static_cast<std::size_t>(streams));
    ASSERT_EQ(indexes.size(), 1u);
    const ReportChunk& avih = *main_headers.front();
    EXPECT_EQ(number(avih, "Data streams ----------- "), streams);

    long long packets = 0;
    for (int stream = 0; stream < streams; ++stream) {
        SCOPED_TRACE("stream " + std::to_string(stream));
        const ReportChunk& strh = *stream_headers[stream];
        const ReportChunk& strf = *stream_formats[stream];
        const long long scale = number(strh, "Scale ------------------ ");
        const long long rate = number(strh, "Rate ------------------- ");
        EXPECT_EQ(number(strh, "Length ----------------- "),
                  stream_number(probe, stream, "nb_frames"));

        const std::string type = stream_text(probe, stream, "codec_type");
        if (type == "video") {
            EXPECT_EQ(field(strh, "Type ------------------- ").value_or(""), "vids");
            const Fraction frame_rate = fraction(stream_text(probe, stream, "r_frame_rate"));
            // Cross-multiplied to stay in whole numbers and to accept unreduced pairs: rate 20
            // over scale 2 matches 10/1, as 20 * 1 equals 2 * 10.
            EXPECT_EQ(rate * frame_rate.denominator, scale * frame_rate.numerator);
            // Microseconds per frame, rounded down: 25/1 gives 1000000 * 1 / 25 = 40000.
            EXPECT_EQ(number(avih, "Time delay between frames"),
                      1000000 * frame_rate.denominator / frame_rate.numerator);
            EXPECT_EQ(number(avih, "Video width (Pixels) --- "),
                      stream_number(probe, stream, "width"));
            EXPECT_EQ(number(avih, "Video hight (Pixels) --- "),
                      stream_number(probe, stream, "height"));
            EXPECT_EQ(number(avih, "Number of frames ------- "),
                      stream_number(probe, stream, "nb_frames"));
            EXPECT_EQ(number(strf, "Image width ------------ "),
                      stream_number(probe, stream, "width"));
            // A top-down bitmap stores its height negated.
            EXPECT_EQ(std::llabs(number(strf, "Image hight ------------ ")),
                      stream_number(probe, stream, "height"));
            if (const auto bits = bits_per_pixel(stream_text(probe, stream, "pix_fmt"))) {
                EXPECT_EQ(number(strf, "Bits Per Pixel --------- "), *bits);
            }
            // The compression code's four bytes, printed as a number.
            EXPECT_EQ(number(strf, "Compression type ------- "),
                      stream_number(probe, stream, "codec_tag"));
        } else if (type == "audio") {
            EXPECT_EQ(field(strh, "Type ------------------- ").value_or(""), "auds");
            const long long sample_rate = stream_number(probe, stream, "sample_rate");
            // Rate over scale is samples per second, so at 22050 Hz both 22050 over 1 and 88200
            // over 4 pass.
            EXPECT_EQ(rate, sample_rate * scale);
            // The sound format read as an image header: its first fields are
            // the format tag and channels, the sample rate, the byte rate,
            // the block alignment and the bits per sample.
            EXPECT_EQ(number(strf, "Header size ------------ "),
                      stream_number(probe, stream, "codec_tag") +
                          65536 * stream_number(probe, stream, "channels"));
            EXPECT_EQ(number(strf, "Image width ------------ "), sample_rate);
            // The bits field sits 14 bytes into the body in both the sound format and the image
            // header, so the label fits either.
            EXPECT_EQ(number(strf, "Bits Per Pixel --------- "),
                      stream_number(probe, stream, "bits_per_sample"));
        } else {
            ADD_FAILURE() << "unexpected stream type " << type;
        }

        // Every data chunk of the stream is met by the walk: ids that start
        // with the stream's two-digit number.
        const std::string prefix = (stream < 10 ? "0" : "") + std::to_string(stream);
        long long data_chunks = 0;
        // Only the stream number is compared, so a 00pc counts for stream 0 just as a 00db does.
        // The size test leaves out the empty id at the report's end.
        for (const ReportChunk& chunk : chunks)
            if (chunk.id.size() == 4 && chunk.id.starts_with(prefix)) ++data_chunks;
        const long long stream_packets = stream_number(probe, stream, "nb_read_packets");
        EXPECT_EQ(data_chunks, stream_packets);
        packets += stream_packets;
    }
    long long index_entries = 0;
    for (const std::string& line : indexes.front()->lines)
        if (line.starts_with("Stream ID -------------- ")) ++index_entries;
    // The index lists the chunks of all streams together, so its entries are compared with the sum
    // over the streams.
    EXPECT_EQ(index_entries, packets);
}

TEST(WrittenByFfmpeg, ReportAgreesWithFfprobe) {
    if (!writer_installed()) GTEST_SKIP() << "ffmpeg and ffprobe are not installed";
    for (const WriterCase& c : writer_cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir dir;
        // Error output is merged into the captured text so that a failed run shows its message in
        // the assertion below. With -nostdin ffmpeg does not wait for input.
        const harness::ShellRun written =
            run_shell("cd '" + dir.path() + "' && ffmpeg -nostdin -v error -y " +
                      c.ffmpeg_options + " clip.avi 2>&1");
        ASSERT_EQ(written.status, 0) << written.output;
        // The -count_packets option is what makes ffprobe report nb_read_packets, and -show_format
        // supplies format.nb_streams; the check needs both.
        const harness::ShellRun probed = run_shell(
            "ffprobe -v error -count_packets -show_streams -show_format -of flat '" + dir.path() +
            "/clip.avi' 2>&1");
        ASSERT_EQ(probed.status, 0) << probed.output;

        const harness::RunResult run = harness::run_program({"clip.avi"}, dir.path());
        EXPECT_EQ(run.exit_status, 0);
        // At the end of the file the walk prints one more chunk line, with an empty id and length
        // 0, before the closing lines.
        EXPECT_TRUE(run.output.ends_with(
            "\r\nCHUNK sig = , length =  0 \r\nUnknown CHUNK type\r\nTask complete.\r\n"
            "Suggested use VORNELIX filename.AVI > filename.HDR\r\n"))
            << run.output;
        check_against_ffprobe(run.output, parse_flat(probed.output));
    }
}

}  // namespace
