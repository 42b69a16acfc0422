// AVI files made by real writers (ffmpeg; GStreamer's avimux), checked by
// `vornelix --check`: a sound file is told sound, status 0, and each stream
// line's type, codec, size, rate and frame count agree with what ffprobe
// reads from the same file. A writer that is not installed (MEncoder and
// OpenCV may well not be) is skipped, saying so.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "program_run.hpp"
#include "shell_run.hpp"

namespace {

using harness::run_shell;

// True when the shell command `probe` (a `command -v`, an import) succeeds.
bool installed(const std::string& probe) {
    return run_shell(probe + " >/dev/null 2>&1").status == 0;
}

// ffprobe's `-show_streams -of json`: one flat map of members per stream, in
// stream order. Its stream objects hold numbers, strings and a few nested
// objects (disposition, tags), whose members are left out.
std::vector<std::map<std::string, std::string>> parse_streams(const std::string& json) {
    std::vector<std::map<std::string, std::string>> streams;
    std::size_t at = json.find("\"streams\"");
    if (at == std::string::npos) return streams;
    at = json.find('[', at);
    int depth = 0;
    std::string key;
    bool want_value = false;
    for (++at; at < json.size(); ++at) {
        const char c = json[at];
        if (c == '{') {
            if (++depth == 1) streams.emplace_back();
            want_value = false;
        } else if (c == '}') {
            --depth;
        } else if (c == ']' && depth == 0) {
            break;
        } else if (c == ':') {
            want_value = true;
        } else if (c == ',') {
            want_value = false;
        } else if (c == '"') {
            std::string text;
            for (++at; at < json.size() && json[at] != '"'; ++at) {
                if (json[at] == '\\') ++at;
                text += json[at];
            }
            if (!want_value) key = text;
            else if (depth == 1) streams.back()[key] = text;
            want_value = false;
        } else if (want_value && (std::isdigit(static_cast<unsigned char>(c)) || c == '-')) {
            std::string text;
            while (at < json.size() && json[at] != ',' && json[at] != '}' && json[at] != '\n')
                text += json[at++];
            --at;
            if (depth == 1) streams.back()[key] = text;
            want_value = false;
        }
    }
    return streams;
}

long long gcd(long long a, long long b) { return b == 0 ? a : gcd(b, a % b); }

// "N/D" reduced, as ffprobe gives its rates.
std::string reduced(long long numerator, long long denominator) {
    const long long g = gcd(numerator, denominator);
    return g == 0 ? "0/0" : std::to_string(numerator / g) + "/" + std::to_string(denominator / g);
}

struct Writer {
    const char* label;      // the test's name
    const char* tool;       // what must be installed, as the skip says it
    const char* installed;  // a shell command that succeeds when it is
    const char* command;  // run in the test's directory, writes clip.avi
    // The lines --check prints after its stream lines: findings and verdict.
    const char* tail;
    int status;
};

#define FF "command -v ffmpeg"
#define GST "command -v gst-launch-1.0"
#define FFMPEG "ffmpeg -nostdin -v error -y "
#define LAVFI_AV "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=frequency=440:sample_rate=22050 -t 1 "
#define GST_AV(rate, samples)                                                          \
    "gst-launch-1.0 -q avimux name=m ! filesink location=clip.avi "                    \
    "videotestsrc num-buffers=25 ! video/x-raw,width=64,height=48,framerate=25/1 ! "   \
    "jpegenc ! m. audiotestsrc num-buffers=10 samplesperbuffer=" samples " ! "         \
    "audio/x-raw,rate=" rate ",channels=1 ! m."

const Writer writers[] = {
    {"FfmpegMjpegPcm", "ffmpeg", FF, FFMPEG LAVFI_AV "-c:v mjpeg -c:a pcm_s16le clip.avi",
     "clip.avi: sound\n", 0},
    {"FfmpegMpeg4Mp3", "ffmpeg", FF, FFMPEG LAVFI_AV "-c:v mpeg4 -c:a libmp3lame clip.avi",
     "clip.avi: sound\n", 0},
    {"FfmpegMpeg4StereoPcm", "ffmpeg", FF,
     FFMPEG LAVFI_AV "-c:v mpeg4 -c:a pcm_s16le -ac 2 clip.avi", "clip.avi: sound\n", 0},
    {"FfmpegUncompressed", "ffmpeg", FF,
     FFMPEG "-f lavfi -i testsrc=size=32x24:rate=10 -t 1 -c:v rawvideo -pix_fmt bgr24 clip.avi",
     "clip.avi: sound\n", 0},
    {"GstreamerMjpegPcm", "gst-launch-1.0", GST, GST_AV("8000", "800"), "clip.avi: sound\n", 0},
    // avimux reckons the sound's dwLength from its duration in nanoseconds,
    // rounded down: at 22050 Hz 20480 samples end between two nanoseconds
    // and dwLength comes out one short. That is neither the stream's blocks
    // nor its samples, so it is told.
    {"GstreamerMjpegPcmOneSampleShort", "gst-launch-1.0", GST, GST_AV("22050", "2048"),
     "clip.avi:768: warning: the strh of stream 1 has dwLength 20479; the file holds 20480 "
     "samples of 2 bytes of it [stream-length-mismatch]\nclip.avi: 1 warning\n",
     1},
    {"MencoderMjpeg", "mencoder", "command -v mencoder",
     "mencoder -really-quiet -demuxer rawvideo -rawvideo w=64:h=48:fps=25:format=i420 /dev/zero "
     "-frames 25 -ovc lavc -lavcopts vcodec=mjpeg -nosound -o clip.avi",
     "clip.avi: sound\n", 0},
    {"OpencvMjpeg", "OpenCV (python3's cv2)", "python3 -c 'import cv2, numpy'",
     "python3 -c \"import cv2, numpy; "
     "w = cv2.VideoWriter('clip.avi', cv2.VideoWriter_fourcc(*'MJPG'), 25, (64, 48)); "
     "[w.write(numpy.zeros((48, 64, 3), numpy.uint8)) for _ in range(25)]; w.release()\"",
     "clip.avi: sound\n", 0},
};

// The stream lines of --check's output, without the file's name.
std::vector<std::string> stream_lines(const std::string& output) {
    std::vector<std::string> lines;
    const std::string label = "clip.avi: stream ";
    for (std::size_t at = 0; at < output.size();) {
        std::size_t end = output.find('\n', at);
        if (end == std::string::npos) end = output.size();
        if (output.compare(at, label.size(), label) == 0)
            lines.push_back(output.substr(at + label.size(), end - at - label.size()));
        at = end + 1;
    }
    return lines;
}

// What the stream line must begin with, from ffprobe's figures.
std::string expected_start(int index, const std::map<std::string, std::string>& probe) {
    const std::string type = probe.count("codec_type") ? probe.at("codec_type") : "";
    const long long tag = std::stoll(probe.at("codec_tag"), nullptr, 16);
    std::string start = std::to_string(index) + ": " + type + " ";
    if (type == "video") {
        // The handler's FourCC where printable; an uncompressed frame's zero
        // code is quoted, as names are.
        const std::string fourcc = probe.at("codec_tag_string");
        start += fourcc.find('[') == std::string::npos ? fourcc : "''$'\\000\\000\\000\\000'";
        start += " (";
    } else {
        start += std::to_string(tag) + " (";
    }
    return start;
}

void check_stream(const std::string& line, int index,
                  const std::map<std::string, std::string>& probe) {
    SCOPED_TRACE(line);
    EXPECT_TRUE(line.starts_with(expected_start(index, probe)))
        << "expected to start with " << expected_start(index, probe);
    const std::string type = probe.at("codec_type");
    if (type == "video") {
        const std::string size = ") " + probe.at("width") + "x" + probe.at("height") + ", ";
        EXPECT_NE(line.find(size), std::string::npos) << size;
        const std::size_t rate_end = line.find(" fps");
        const std::size_t rate_start = line.rfind(' ', rate_end - 1) + 1;
        const std::string rate = line.substr(rate_start, rate_end - rate_start);
        const std::size_t slash = rate.find('/');
        ASSERT_NE(slash, std::string::npos) << rate;
        EXPECT_EQ(reduced(std::stoll(rate.substr(0, slash)), std::stoll(rate.substr(slash + 1))),
                  probe.at("r_frame_rate"));
        const std::string frames = ", " + probe.at("nb_frames") + " frames, ";
        EXPECT_NE(line.find(frames), std::string::npos) << frames;
    } else if (type == "audio") {
        const std::string rate = ") " + probe.at("sample_rate") + " Hz, ";
        EXPECT_NE(line.find(rate), std::string::npos) << rate;
        const std::string channels = probe.at("channels");
        const std::string told = " " + channels + (channels == "1" ? " channel," : " channels,");
        EXPECT_NE(line.find(told), std::string::npos) << told;
    } else {
        ADD_FAILURE() << "unexpected stream type " << type;
    }
}

// A failing row is named by its label, not dumped as bytes.
void PrintTo(const Writer& w, std::ostream* os) { *os << w.label; }

class RealWriters : public testing::TestWithParam<Writer> {};

TEST_P(RealWriters, CheckedWithStreamsAsFfprobeReadsThem) {
    const Writer& w = GetParam();
    if (!installed("command -v ffprobe")) GTEST_SKIP() << "ffprobe is not installed";
    if (!installed(w.installed)) GTEST_SKIP() << w.tool << " is not installed";
    harness::TempDir dir;
    const harness::ShellRun written = run_shell("cd '" + dir.path() + "' && " + w.command + " 2>&1");
    ASSERT_EQ(written.status, 0) << written.output;
    const harness::ShellRun probed =
        run_shell("ffprobe -v error -show_streams -of json '" + dir.path() + "/clip.avi' 2>&1");
    ASSERT_EQ(probed.status, 0) << probed.output;
    const auto probe = parse_streams(probed.output);

    const harness::RunResult run = harness::run_program({"--check", "clip.avi"}, dir.path());
    EXPECT_EQ(run.exit_status, w.status) << run.output;
    EXPECT_EQ(run.error_output, "");
    const std::vector<std::string> lines = stream_lines(run.output);
    ASSERT_FALSE(probe.empty()) << probed.output;
    ASSERT_EQ(lines.size(), probe.size()) << run.output;
    std::string tail = run.output;
    for (std::size_t i = 0; i < lines.size(); ++i) tail.erase(0, tail.find('\n') + 1);
    EXPECT_EQ(tail, w.tail) << run.output;
    for (std::size_t i = 0; i < lines.size(); ++i)
        check_stream(lines[i], static_cast<int>(i), probe[i]);
}

INSTANTIATE_TEST_SUITE_P(Writers, RealWriters, testing::ValuesIn(writers),
                         [](const testing::TestParamInfo<Writer>& row) {
                             return std::string(row.param.label);
                         });

}  // namespace
