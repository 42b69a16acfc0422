// The chunk walk end to end: the built program on fixture files, its whole
// report compared byte for byte with the report the table builds from a
// walk's lines, or, for the typical file and the ids holding control bytes,
// with the whole report kept in tests/expected/walk/.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "fifo_input.hpp"
#include "report_harness.hpp"
#include "riff_builder.hpp"

namespace {

using namespace std::string_literals;
using riff::chunk;
using riff::le32;
using riff::list;

constexpr std::int64_t largest_long = 2147483647;

std::string frame(char fill, std::size_t size = 24) { return std::string(size, fill); }

std::string typical_file() {
    const std::string hdrl = list("hdrl", riff::avih({}) + list("strl", riff::strh({}) +
                                                                        riff::strf({}) +
                                                                        chunk("strn", "video\0"s)));
    const std::string info = list("INFO", chunk("ISFT", "fixture builder\0"s) +
                                              chunk("ICMT", "odd\0"s + "x"));  // odd: padded
    const std::string movi = list("movi", chunk("00db", frame('\x40')) + chunk("01wb", "\x01\x02\x03"s) +
                                              chunk("00db", frame('\x80')));
    const std::string index =
        riff::idx1({{"00db", 0x10, 4, 24}, {"01wb", 0, 36, 3}, {"00db", 0x10, 48, 24}});
    return riff::file(hdrl + info + chunk("JUNK", std::string(12, '\0')) + movi + index);
}

// The pieces of a walk's report, as the redirected report writes them.
const std::string title = "\r\n\r\nVornelix V1.00\r\n";
const std::string closing = "Task complete.\r\nSuggested use VORNELIX filename.AVI > filename.HDR\r\n";

std::string error_ending(std::string_view error) {
    return "\r\n" + std::string(error) + " in line No line number in module VORNELIX at address ####:####\r\n";
}
std::string riff_line(std::string_view length) {
    return "RIFF data = RIFF, Length = " + std::string(length) + " , Chunk = AVI \r\n";
}
// An empty line, then the chunk's header; `length` with its sign column.
std::string header(std::string_view sig, std::string_view length) {
    return "\r\nCHUNK sig = " + std::string(sig) + ", length = " + std::string(length) + " \r\n";
}
const std::string unknown = "Unknown CHUNK type\r\n";
const std::string frame_data = "Stepping over uncompressed image data\r\n";
const std::string junk = "Stepping over JUNK !\r\n";
const std::string movi = "CHUNK type = movi\r\n";
// The file's last chunk in most cases, and the all-zero header read past the
// end of the file.
const std::string last_junk = header("JUNK", " 2") + junk;
const std::string past_the_end = header("", " 0") + unknown;

std::string report(const std::string& body, const std::string& ending = closing) {
    return title + body + ending;
}

struct WalkCase {
    std::string name;
    std::string bytes;
    int exit_status;
    // The whole report (location masked); empty: the file tests/expected/walk/NAME.hdr.
    std::string expected;
};

std::vector<WalkCase> walk_cases() {
    const std::string end = chunk("JUNK", "ab");
    const std::string avih_of_zeros =
        "Time delay between frames 0 \r\n"
        "AVI data rate ----------  0 \r\n"
        "Reserved ---------------  0 \r\n"
        "Flags ------------------ H0\r\n"
        "Number of frames -------  0 \r\n"
        "Initial frames ---------  0 \r\n"
        "Data streams -----------  0 \r\n"
        "Playback buffer size ---  0 \r\n"
        "Video width (Pixels) ---  0 \r\n"
        "Video hight (Pixels) ---  0 \r\n"
        "Time scale unit --------  0 \r\n"
        "Playback data rate -----  0 \r\n"
        "Starting time ----------  0 \r\n"
        "AVI data CHUNK size ----  0 \r\n";
    std::vector<WalkCase> cases = {
        {"typical", typical_file(), 0, ""},
        {"empty", "", 0, report("RIFF data = , Length = 0 , Chunk = \r\n")},
        {"twelve_bytes", riff::file(""), 0, report(riff_line("4") + past_the_end)},
        // A chunk of odd length is followed by its pad byte; the next header
        // comes after it.
        {"odd_length",
         riff::file(list("movi", chunk("00db", "abc") + chunk("01wb", "12345") + chunk("00db", "abcd"))), 0,
         report(riff_line("54") + header("LIST", " 42") + movi + header("00db", " 3") + frame_data +
                header("01wb", " 5") + unknown + header("00db", " 4") + frame_data + past_the_end)},
        {"case_variants",
         riff::file(chunk("list", "abcd") + chunk("Avih", frame('a', 56)) + chunk("junk", "12") +
                    chunk("IDX1", frame('x', 16)) + end), 0,
         report(riff_line("124") + header("list", " 4") + unknown + header("Avih", " 56") + unknown +
                header("junk", " 2") + unknown + header("IDX1", " 16") + unknown + last_junk +
                past_the_end)},
        {"second_riff", riff::file(chunk("RIFF", "AVI " + chunk("avih", frame('a', 56))) + end), 0,
         report(riff_line("90") + header("RIFF", " 68") + unknown + last_junk + past_the_end)},
        // A LIST of any length is entered: its type, then the chunks behind it.
        {"list_negative_length", riff::file(list("movi", chunk("00db", "ab"), -4)), 0,
         report(riff_line("26") + header("LIST", "-4") + movi + header("00db", " 2") + frame_data +
                past_the_end)},
        {"list_zero_length", riff::file(list("movi", chunk("00db", "ab"), 0)), 0,
         report(riff_line("26") + header("LIST", " 0") + movi + header("00db", " 2") + frame_data +
                past_the_end)},
        {"list_most_negative_length", riff::file(list("movi", chunk("00db", "ab"), -largest_long - 1)), 0,
         report(riff_line("26") + header("LIST", "-2147483648") + movi + header("00db", " 2") +
                frame_data + past_the_end)},
        // Overflow of the position after the body: error 6 after the chunk line.
        {"overflow", riff::file(chunk("big ", "abcd", largest_long)), 6,
         report(riff_line("16") + header("big ", " 2147483647"), error_ending("Overflow"))},
        {"overflow_of_pad", riff::file(chunk("big ", "abcd", largest_long - 20)), 6,
         report(riff_line("16") + header("big ", " 2147483627"), error_ending("Overflow"))},
        {"largest_position", riff::file(chunk("big ", "abcd", largest_long - 21)), 0,
         report(riff_line("16") + header("big ", " 2147483626") + unknown + past_the_end)},
        // NextChunkPos below 1: error 63.
        {"negative_seek", riff::file(chunk("neg ", "", -100)), 63,
         report(riff_line("12") + header("neg ", "-100") + unknown, error_ending("Bad record number"))},
        {"negative_seek_of_frame", riff::file(chunk("00db", "", -22)), 63,
         report(riff_line("12") + header("00db", "-22") + frame_data, error_ending("Bad record number"))},
        {"ids_with_control_bytes",
         riff::file(chunk("A\0BC"s, "12") + chunk("A\rBC", "12") + chunk("A\nBC", "12") +
                    chunk("A\tBC", "12") + chunk("A\vBC", "12") + chunk("A\fBC", "12") +
                    chunk("\0\0\0\0"s, "12") + end), 0, ""},
        // A dropped frame is an empty chunk: stepped over, the walk goes on.
        {"dropped_frame",
         riff::file(list("movi", chunk("00dc", frame('a')) + chunk("00dc", "") + chunk("00dc", frame('b')))), 0,
         report(riff_line("88") + header("LIST", " 76") + movi + header("00dc", " 24") + unknown +
                header("00dc", " 0") + unknown + header("00dc", " 24") + unknown + past_the_end)},
        {"empty_unknown_chunk", riff::file(chunk("ISFT", "") + end), 0,
         report(riff_line("22") + header("ISFT", " 0") + unknown + last_junk + past_the_end)},
        // An id zero in its first byte only is an empty chunk like any other:
        // only four zero bytes with length 0 end the walk.
        {"id_zero_in_its_first_byte", riff::file(chunk("\0abc"s, "") + end), 0,
         report(riff_line("22") + header("abc", " 0") + unknown + last_junk + past_the_end)},
        // Zero filler (an all-zero header) ends the walk: what follows is not read.
        {"zero_filler", riff::file(chunk("JUNK", "ab") + std::string(16, '\0') + end), 0,
         report(riff_line("40") + last_junk + past_the_end)},
        // A seek back onto the chunk's own header would repeat for ever: the walk
        // stops there, with the normal end.
        {"frame_minus_8", riff::file(chunk("00db", "", -8) + end), 0,
         report(riff_line("22") + header("00db", "-8") + frame_data)},
        {"junk_minus_8", riff::file(chunk("JUNK", "", -8) + end), 0,
         report(riff_line("22") + header("JUNK", "-8") + junk)},
        {"avih_minus_8", riff::file(chunk("avih", frame('\0', 56), -8) + end), 0,
         report(riff_line("78") + header("avih", "-8") + avih_of_zeros)},
        {"unknown_minus_8", riff::file(chunk("abcd", "", -8) + end), 0,
         report(riff_line("22") + header("abcd", "-8") + unknown)},
        // -7 with its pad lands two bytes on, inside its own header: the walk
        // goes on from there.
        {"frame_minus_7", riff::file(chunk("00db", "", -7) + end), 0,
         report(riff_line("22") + header("00db", "-7") + frame_data +
                header("db\xF9\xFF", " 1430978559") + unknown + past_the_end)},
    };
    // 1 to 7 bytes after the last chunk: read as the start of a header, the
    // length's bytes that are there from the fifth on.
    const std::string tail = "abcd\x03\x00\x00"s;
    for (std::size_t k = 1; k <= 7; ++k) {
        const std::string partial =
            k <= 4 ? header(tail.substr(0, k), " 0") : header("abcd", " 3");
        cases.push_back({"trailing_" + std::to_string(k) + "_bytes", riff::file(end) + tail.substr(0, k), 0,
                         report(riff_line("14") + last_junk + partial + unknown + past_the_end)});
    }
    return cases;
}

void expect_report(const std::string& output, const WalkCase& c) {
    if (c.expected.empty())
        harness::expect_matches_expected(harness::mask_location(output), "walk/" + c.name + ".hdr");
    else
        EXPECT_EQ(harness::mask_location(output), c.expected);
}

TEST(WalkReport, WholeReportsByteForByte) {
    for (const WalkCase& c : walk_cases()) {
        SCOPED_TRACE(c.name);
        harness::TempDir dir;
        dir.write("input.avi", c.bytes);
        const harness::RunResult run = harness::run_program({"input.avi"}, dir.path());
        EXPECT_EQ(run.exit_status, c.exit_status);
        expect_report(run.output, c);
        EXPECT_EQ(harness::read_file(dir.path() + "/input.avi"), c.bytes) << "the input is never written";
    }
}

// The engine in-process gives the same bytes as the program, also for the
// failing runs.
TEST(WalkReport, InProcessEqualsProgram) {
    for (const WalkCase& c : walk_cases()) {
        SCOPED_TRACE(c.name);
        const harness::RunResult run = harness::report_of_bytes(c.bytes);
        EXPECT_EQ(run.exit_status, c.exit_status);
        expect_report(run.output, c);
    }
}

// Files whose walk reads past a chunk's end and seeks back, or seeks far
// ahead: through a pipe the seek back is served from the bytes kept, the seek
// ahead reads on.
std::vector<WalkCase> seeking_cases() {
    riff::BitmapInfo paletted;
    paletted.colours_used = 256;
    // A 16-byte audio format: its 40-byte read runs on into the next chunk.
    const std::string audio_format =
        chunk("strf", riff::concat({riff::le16(1), riff::le16(2), le32(44100), le32(176400),
                                    riff::le16(4), riff::le16(16)}));
    const std::string change = riff::palette_change(0, 0, 0);  // 256 entries, none there
    const std::string large_frame = chunk("00db", std::string(300000, '\x5A'));
    return {
        {"short_audio_format", riff::file(list("strl", riff::strh({}) + audio_format +
                                                           chunk("strn", "sound\0"s))), 0, "-"},
        {"colour_table_past_its_body", riff::file(riff::strf(paletted) + chunk("JUNK", "ab")), 0, "-"},
        {"palette_change_past_its_body", riff::file(chunk("00pc", change) + chunk("JUNK", "ab")), 0, "-"},
        {"large_frames", riff::file(list("movi", large_frame + chunk("01wb", "abc") + large_frame) +
                                    riff::idx1({{"00db", 0x10, 4, 300000}})), 0, "-"},
        {"chunk_past_the_end", riff::file(chunk("JUNK", "ab") + chunk("00db", "abcd", 100000)), 0, "-"},
        {"avih_minus_16", riff::file(chunk("JUNK", "ab") + chunk("avih", frame('\1', 56), -16) + "x"), 0, "-"},
        {"short_headers", riff::file(chunk("avih", frame('\2', 20)) + chunk("strh", frame('\3', 8)) +
                                     chunk("JUNK", "ab")), 0, "-"},
    };
}

// Through a pipe (`cat f | vornelix /dev/stdin`) the report is the file's, byte
// for byte, with the same status.
TEST(WalkReport, PipeGivesTheFilesReport) {
    std::vector<WalkCase> cases = walk_cases();
    for (WalkCase& c : seeking_cases()) cases.push_back(std::move(c));
    cases.push_back({"sample", riff::two_frames_sample(), 0, "-"});
    cases.push_back({"two_streams", riff::two_streams_sample(), 0, "-"});
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        harness::TempDir dir;
        dir.write("input.avi", c.bytes);
        const harness::RunResult from_file = harness::run_program({"input.avi"}, dir.path());
        harness::Program piped({.args = {"/dev/stdin"}, .input = harness::Stream::pipe()});
        std::thread feeder([&] {
            std::string_view rest = c.bytes;
            while (!rest.empty()) {
                const ssize_t n = ::write(piped.input_pipe(), rest.data(), rest.size());
                if (n <= 0) break;
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
            piped.close_input_pipe();
        });
        const harness::ProgramResult through_pipe = piped.wait();
        feeder.join();
        EXPECT_EQ(through_pipe.exit_status, from_file.exit_status);
        EXPECT_TRUE(through_pipe.output == from_file.output)
            << "through the pipe:\n" << through_pipe.output << "\nfrom the file:\n" << from_file.output;
        if (c.expected != "-") {
            EXPECT_EQ(from_file.exit_status, c.exit_status);
        }
    }
}

// A socket as standard input (`vornelix /dev/stdin` started by a service
// that hands it a connection): its /proc/self/fd link cannot be opened again,
// so the descriptor itself is read. The report and the document are those
// of the same bytes through a pipe.
TEST(WalkReport, SocketAsStandardInputGivesWhatAPipeGives) {
    const std::string bytes = riff::two_streams_sample();
    const auto feed = [&](int fd, auto close_end) {
        return std::thread([&bytes, fd, close_end] {
            std::string_view rest = bytes;
            while (!rest.empty()) {
                const ssize_t n = ::write(fd, rest.data(), rest.size());
                if (n <= 0) break;
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
            close_end();
        });
    };
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"/dev/stdin"}, std::vector<std::string>{"--json", "/dev/stdin"}}) {
        SCOPED_TRACE(args.front());
        harness::Program piped({.args = args, .input = harness::Stream::pipe()});
        std::thread pipe_feeder = feed(piped.input_pipe(), [&piped] { piped.close_input_pipe(); });
        const harness::ProgramResult through_pipe = piped.wait();
        pipe_feeder.join();
        ASSERT_EQ(through_pipe.exit_status, 0);

        int ends[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
        harness::Program socket_fed({.args = args, .input = harness::Stream::descriptor(ends[0])});
        ::close(ends[0]);
        std::thread socket_feeder = feed(ends[1], [fd = ends[1]] { ::shutdown(fd, SHUT_WR); });
        const harness::ProgramResult through_socket = socket_fed.wait();
        socket_feeder.join();
        ::close(ends[1]);
        EXPECT_EQ(through_socket.exit_status, 0);
        EXPECT_EQ(through_socket.error_output, "");
        EXPECT_TRUE(through_socket.output == through_pipe.output)
            << "through the socket:\n" << through_socket.output.substr(0, 400);
    }
}

// A sparse file of `size` bytes holding `pieces` at their offsets: a few
// pages of disk, however large.
std::string sparse_file(const harness::TempDir& dir,
                        std::initializer_list<std::pair<std::int64_t, std::string>> pieces,
                        std::int64_t size) {
    const std::string path = dir.path() + "/big.avi";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(fd, 0);
    for (const auto& [offset, bytes] : pieces)
        EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), offset),
                  static_cast<ssize_t>(bytes.size()));
    EXPECT_EQ(::ftruncate(fd, size), 0);
    ::close(fd);
    return path;
}

// A capture of 3 GiB, a RIFF "AVI " and two RIFF "AVIX" continuations, is
// walked to its end: the index past 2 GiB is read and printed, and the report
// closes as any other.
TEST(WalkReport, FileLargerThanTwoGibIsWalkedToItsEnd) {
    constexpr std::int64_t gib = 1LL << 30;
    harness::TempDir dir;
    const std::int64_t index_offset = 3 * gib - 40;
    sparse_file(dir,
                {{0, riff::concat({"RIFF", le32(gib - 8), "AVI ", "LIST", le32(gib - 20), "movi",
                                   "00db", le32(gib - 32)})},
                 {gib, riff::concat({"RIFF", le32(gib - 8), "AVIX"})},
                 {2 * gib, riff::concat({"RIFF", le32(gib - 48), "AVIX"})},
                 {index_offset, riff::idx1({{"00db", 0x10, 4, gib - 32},
                                            {"00db", 0x10, 2 * gib + 4, 24}})}},
                3 * gib);
    const std::string entry_lines =
        "Stream ID -------------- 00db\r\nStream data  -----------  16 \r\n"
        "Stream offset ----------  4 \r\nStream length ----------  1073741792 \r\n\r\n"
        "Stream ID -------------- 00db\r\nStream data  -----------  16 \r\n"
        "Stream offset ---------- -2147483644 \r\nStream length ----------  24 \r\n\r\n";
    const harness::RunResult run = harness::run_program({"big.avi"}, dir.path());
    EXPECT_EQ(run.exit_status, 0);
    // Whole, and its frames are zeros where the findings walk looks for headers.
    EXPECT_EQ(run.error_output,
              "vornelix: big.avi: warning: offset 1073741836: 1073741812 zero bytes stand where a chunk "
              "header should, up to the end of the RIFF at offset 1073741824 [zero-run, 2 in all]\n"
              "vornelix: big.avi: (vornelix --check big.avi tells all)\n");
    EXPECT_EQ(run.output,
              report(riff_line("1073741816") + header("LIST", " 1073741804") + movi +
                     header("00db", " 1073741792") + frame_data + header("RIFF", " 1073741816") +
                     unknown + header("RIFF", " 1073741776") + unknown + header("idx1", " 32") +
                     entry_lines + past_the_end));
}

// The 64-bit positions are the larger file's alone: in a file of
// 2,147,483,647 bytes a chunk whose next position passes 2^31 is error 6, as
// in any small file; one byte more and the walk steps over it.
TEST(WalkReport, NextPositionPastTwoGibByTheFileSize) {
    const std::string file = riff::file(chunk("big ", "", largest_long - 10));
    for (const std::int64_t size : {largest_long, largest_long + 1}) {
        SCOPED_TRACE(size);
        harness::TempDir dir;
        sparse_file(dir, {{0, file}}, size);
        const harness::RunResult run = harness::run_program({"big.avi"}, dir.path());
        const std::string chunk_line = riff_line("12") + header("big ", " 2147483637");
        if (size == largest_long) {
            EXPECT_EQ(run.exit_status, 6);
            EXPECT_EQ(harness::mask_location(run.output),
                      report(chunk_line, error_ending("Overflow")));
        } else {
            EXPECT_EQ(run.exit_status, 0);
            EXPECT_EQ(run.output, report(chunk_line + unknown + past_the_end));
        }
    }
}

// How a large file reaches the report: as itself, down a pipe, or through a
// FIFO, its bytes streamed by a writer that reads them from the sparse file
// (its holes read as zeros, never stored).
enum class Carried { file, pipe, fifo };

harness::RunResult report_carried(Carried way, const harness::TempDir& dir,
                                  const std::string& path) {
    if (way == Carried::file) return harness::run_program({"big.avi"}, dir.path());
    const std::string fifo = dir.path() + "/BIG.FIFO";
    if (way == Carried::fifo) {
        EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    }
    harness::Program program(way == Carried::pipe
                                 ? harness::ProgramOptions{.args = {"/dev/stdin"},
                                                           .input = harness::Stream::pipe()}
                                 : harness::ProgramOptions{.args = {"BIG.FIFO"}, .cwd = dir.path()});
    std::atomic<bool> ended{false};
    std::thread writer([&] {
        // A program that stops reading early makes the writes fail, not
        // the test end by SIGPIPE.
        sigset_t pipe_signal;
        sigemptyset(&pipe_signal);
        sigaddset(&pipe_signal, SIGPIPE);
        ::pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
        int into = way == Carried::pipe ? program.input_pipe() : -1;
        // The FIFO's writer: once the program has opened it, so that the
        // writes fail when the program has gone.
        while (into < 0 && !ended) {
            into = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (into < 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (into < 0) return;
        ::fcntl(into, F_SETFL, 0);
        ::fcntl(into, F_SETPIPE_SZ, 1 << 20);  // fewer, larger reads: only the time
        const int from = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        std::string block(1 << 20, '\0');
        bool writing = true;
        for (ssize_t got; writing && (got = ::read(from, block.data(), block.size())) > 0;) {
            for (std::string_view rest(block.data(), static_cast<std::size_t>(got)); !rest.empty();) {
                const ssize_t n = ::write(into, rest.data(), rest.size());
                if (n <= 0) {
                    writing = false;
                    break;
                }
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        ::close(from);
        if (way == Carried::pipe)
            program.close_input_pipe();
        else
            ::close(into);
    });
    harness::ProgramResult result = program.wait();
    ended = true;
    writer.join();
    return result;
}

// A stream is read as the file it carries: one of more than 2 GiB is walked
// with 64-bit positions once it has given a byte past 2,147,483,647, as the
// file itself is; one that ends before gives error 6 where the file does.
TEST(WalkReport, StreamOfALargeFileIsWalkedAsTheFile) {
    constexpr std::int64_t gib = 1LL << 30;
    constexpr std::int64_t mib = 1LL << 20;
    struct Case {
        std::string name;
        std::initializer_list<std::pair<std::int64_t, std::string>> pieces;
        std::int64_t size;
        std::vector<Carried> ways;
    };
    // A RIFF "AVI " and two "AVIX" continuations, the index past 2 GiB.
    const std::string capture_start = riff::concat(
        {"RIFF", le32(gib - 8), "AVI ", "LIST", le32(gib - 20), "movi", "00db", le32(gib - 32)});
    const std::string capture_index =
        riff::idx1({{"00db", 0x10, 4, gib - 32}, {"00db", 0x10, 2 * gib + 4, 24}});
    // A chunk whose next position passes 2^31, in a file of 2,147,483,647
    // bytes and in one a byte longer.
    const std::string big = riff::file(chunk("big ", "", largest_long - 10));
    // A LIST whose end passes 2^31 a MiB before it: the bytes it holds are
    // kept while the stream is read on, and then walked.
    const std::int64_t list_at = largest_long + 1 - mib;
    const std::string junk_up_to_list = riff::concat({"RIFF", le32(0), "AVI ", "JUNK", le32(list_at - 20)});
    const std::string list_start = riff::concat({"LIST", le32(2 * mib), "movi", "00db", le32(4), "abcd",
                                                 "JUNK", le32(2 * mib - 24)});
    const Case cases[] = {
        {"capture of 3 GiB",
         {{0, capture_start}, {gib, riff::concat({"RIFF", le32(gib - 8), "AVIX"})},
          {2 * gib, riff::concat({"RIFF", le32(gib - 48), "AVIX"})}, {3 * gib - 40, capture_index}},
         3 * gib,
         {Carried::pipe}},
        {"2,147,483,647 bytes", {{0, big}}, largest_long, {Carried::pipe}},
        {"2,147,483,648 bytes", {{0, big}}, largest_long + 1, {Carried::fifo}},
        {"a list across 2 GiB", {{0, junk_up_to_list}, {list_at, list_start}}, list_at + 8 + 2 * mib,
         {Carried::pipe}},
    };
    for (const Case& c : cases) {
        harness::TempDir dir;
        const std::string path = sparse_file(dir, c.pieces, c.size);
        const harness::RunResult from_file = report_carried(Carried::file, dir, path);
        for (const Carried way : c.ways) {
            SCOPED_TRACE(c.name + (way == Carried::pipe ? " through a pipe" : " through a FIFO"));
            const harness::RunResult carried = report_carried(way, dir, path);
            EXPECT_EQ(carried.exit_status, from_file.exit_status);
            EXPECT_EQ(carried.output, from_file.output);
        }
        if (c.size == largest_long) {
            EXPECT_EQ(from_file.exit_status, 6);
        } else {
            EXPECT_EQ(from_file.exit_status, 0) << c.name;
            EXPECT_NE(from_file.output.find(closing), std::string::npos) << c.name;
        }
    }
}

TEST(WalkReport, MissingFileIsFileNotFoundAndCreatesNothing) {
    harness::TempDir dir;
    const harness::RunResult run = harness::run_program({"missing.avi"}, dir.path());
    EXPECT_EQ(run.exit_status, 53);
    harness::expect_matches_expected(harness::mask_location(run.output), "walk/missing_file.hdr");
    EXPECT_TRUE(dir.names().empty());
}

TEST(WalkReport, MissingDirectoryIsPathNotFound) {
    harness::TempDir dir;
    const harness::RunResult run = harness::run_program({"nowhere/clip.avi"}, dir.path());
    EXPECT_EQ(run.exit_status, 76);
    EXPECT_NE(run.output.find("\r\nPath not found in line No line number in module VORNELIX"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(dir.names().empty());
}

// A read that the system refuses with EIO (the program's own memory file at
// an address that is not mapped): error 57 before any line of the report.
TEST(WalkReport, ReadFailureIsDeviceIoError) {
    const harness::RunResult run = harness::run_program({"/proc/self/mem"});
    EXPECT_EQ(run.exit_status, 57);
    EXPECT_EQ(harness::mask_location(run.output),
              "\r\nDevice I/O error in line No line number in module VORNELIX at address "
              "####:####\r\n");
}

// A file the user may not read: error 75. Root reads every file, so as root
// the program runs as the user nobody.
TEST(WalkReport, FileNotReadableIsPathFileAccessError) {
    harness::TempDir dir;
    const std::string path = dir.write("secret.avi", riff::two_frames_sample());
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const harness::ProgramResult run =
        harness::Program({.args = {path}, .as_ordinary_user = true}).wait();
    // The build may lie where the user nobody cannot reach the program.
    if (!run.start_failure.empty())
        GTEST_SKIP() << "the program cannot be run as an ordinary user here: " << run.start_failure;
    EXPECT_EQ(run.exit_status, 75);
    EXPECT_EQ(harness::mask_location(run.output),
              "\r\nPath/File access error in line No line number in module VORNELIX at "
              "address ####:####\r\n");
}

// No name, or blanks only: the default name 2-Frames.AVI.
TEST(WalkReport, DefaultName) {
    harness::TempDir dir;
    dir.write("2-Frames.AVI", riff::two_frames_sample());
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"  "}}) {
        const harness::RunResult run = harness::run_program(args, dir.path());
        EXPECT_EQ(run.exit_status, 0) << args.size();
        harness::expect_matches_expected(run.output, "2-Frames.hdr");
    }
}

// The name is upper-cased; on a case-sensitive disk it is found ignoring case.
TEST(WalkReport, LowerCaseNameOpensLowerCaseFile) {
    harness::TempDir dir;
    dir.write("clip.avi", riff::two_frames_sample());
    dir.write("videos/clip.avi", riff::two_frames_sample());
    for (const char* name : {"clip.avi", "videos/Clip.AVI"}) {
        const harness::RunResult run = harness::run_program({name}, dir.path());
        EXPECT_EQ(run.exit_status, 0) << name;
        harness::expect_matches_expected(run.output, "2-Frames.hdr");
    }
    const std::vector<std::string> names = {"clip.avi", "videos"};
    EXPECT_EQ(dir.names(), names);
}

// A report into a file that waits on a slow input has put out every line so
// far: the file holds them while the program waits.
TEST(WalkReport, ReportSoFarIsInTheFileWhileTheInputWaits) {
    harness::TempDir dir;
    harness::FifoInput input(dir, "SLOW.AVI");
    input.feed(riff::concat({"RIFF", riff::le32(100), "AVI ", riff::chunk("JUNK", "ab"), "00db"}));
    const std::string report_path = dir.path() + "/slow.hdr";
    harness::Program run({.args = {"SLOW.AVI"}, .cwd = dir.path(),
                          .output = harness::Stream::file(report_path)});
    bool shown = false;
    for (int i = 0; i < 250 && !shown; ++i) {
        shown = harness::read_file(report_path).ends_with(
            "CHUNK sig = JUNK, length =  2 \r\nStepping over JUNK !\r\n\r\n");
        if (!shown) ::usleep(20000);
    }
    EXPECT_TRUE(shown) << "while waiting, the file holds: " << harness::read_file(report_path);
    input.close();
    const harness::RunResult result = run.wait();
    EXPECT_EQ(result.exit_status, 0);
}

// The pad byte comes from the length's parity, not the position's: a JUNK
// header cut short after its first length byte, at an even offset just below
// 2 GiB, is a chunk of length 1 whose step with its pad passes the largest
// position. The file is sparse: 2 GiB on disk would be 8 KiB.
TEST(WalkReport, PadByteOfAHeaderCutShortBelowTwoGiB) {
    harness::TempDir dir;
    const std::string path = dir.path() + "/sparse.avi";
    constexpr std::int64_t cut_header_at = 2'147'483'640;
    {
        const std::string head = riff::concat(
            {"RIFF", le32(4), "AVI ", "JUNK", le32(static_cast<std::int32_t>(cut_header_at - 20))});
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, head.data(), head.size(), 0), static_cast<ssize_t>(head.size()));
        ASSERT_EQ(::pwrite(fd, "JUNK\x01", 5, cut_header_at), 5);
        ::close(fd);
    }
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    ASSERT_EQ(info.st_size, 2'147'483'645);
    const harness::RunResult run = harness::run_program({"sparse.avi"}, dir.path());
    EXPECT_EQ(run.exit_status, 6);
    EXPECT_EQ(harness::mask_location(run.output),
              report(riff_line("4") + header("JUNK", " 2147483620") + junk + header("JUNK", " 1"),
                     error_ending("Overflow")));
}

// The location names the failing step of the report: the same step always gives
// the same pair, different steps different pairs.
TEST(WalkReport, FailureLocationIdentifiesTheCallSite) {
    auto location_of = [](const std::string& bytes) {
        const harness::RunResult run = harness::report_of_bytes(bytes);
        std::smatch found;
        static const std::regex location(" at address ([0-9A-F]{4}:[0-9A-F]{4})\r\n$");
        EXPECT_TRUE(std::regex_search(run.output, found, location)) << run.output;
        return found.size() > 1 ? found[1].str() : std::string();
    };
    const std::string overflow = location_of(riff::file(chunk("big ", "", largest_long)));
    EXPECT_EQ(location_of(riff::file(chunk("big ", "", largest_long))), overflow);
    EXPECT_EQ(location_of(riff::file(chunk("JUNK", "ab") + chunk("big ", "", largest_long - 25))),
              overflow);
    const std::string pad_overflow =
        location_of(riff::file(chunk("big ", "", largest_long - 20)));
    const std::string other_seek = location_of(riff::file(chunk("neg ", "", -100)));
    const std::string frame_seek = location_of(riff::file(chunk("00db", "", -100)));
    EXPECT_EQ(location_of(riff::file(chunk("neg2", "", -50))), other_seek);
    const std::vector<std::string> distinct = {overflow, pad_overflow, other_seek, frame_seek};
    for (std::size_t i = 0; i < distinct.size(); ++i)
        for (std::size_t j = i + 1; j < distinct.size(); ++j)
            EXPECT_NE(distinct[i], distinct[j]) << i << " and " << j;
    // The program gives the engine's pair.
    harness::TempDir dir;
    dir.write("input.avi", riff::file(chunk("big ", "", largest_long)));
    const harness::RunResult run = harness::run_program({"input.avi"}, dir.path());
    EXPECT_NE(run.output.find(" at address " + overflow + "\r\n"), std::string::npos) << run.output;
}

}  // namespace
