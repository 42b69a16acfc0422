/*
 * Answers a lone --help or --version with a fixed text and writes such a text straight to a file
 * descriptor. about_text_for() picks the text or gives nullopt, and write_about_text() puts it out
 * whole or returns a nonzero status saying why it could not.
 */
#include "runtime/about_texts.hpp"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

#include "runtime/run_time_error.hpp"

namespace vornelix {
namespace {

constexpr std::string_view usage_text =
    "Usage: vornelix [FILE]\n"
    "       vornelix --help | --version\n"
    "\n"
    "Writes a plain-text report of the AVI (RIFF) file FILE (2-Frames.AVI when\n"
    "none is named) to standard output: every chunk in file order with its id\n"
    "and length, the type of every LIST, and field by field the main AVI header,\n"
    "the stream headers and formats, palette changes and index entries. The\n"
    "arguments, joined by single blanks, are the file's name; only a lone\n"
    "--help or --version is not. Keep the report with: vornelix clip.avi > clip.hdr\n"
    "\n"
    "Keys while the report runs on a terminal:\n"
    "  Ctrl+C  break: the report stops with *Break*\n"
    "  Ctrl+S  pause until an ordinary key is pressed\n"
    "  Ctrl+P  printer echo on and off (to /dev/lp0)\n"
    "\n"
    "Exit status:\n"
    "  0    the report ended normally\n"
    "  n    run-time error n ended it (53 File not found, 61 Disk full, ...)\n"
    "  130  a break ended it\n"
    "  141  the reader of a piped report went away\n"
    "\n"
    "See vornelix(1).\n";

constexpr std::string_view version_text =
    "vornelix " VORNELIX_VERSION "\n"
    "Copyright (c) 2026 The Vornelix authors\n"
    "MIT License\n";

// This and disk_full are also listed under "Exit status" in usage_text, so a change here needs one
// there.
constexpr int reader_gone_status = 141;
constexpr int disk_full = 61;

}  // namespace

std::optional<std::string_view> about_text_for(int argc, const char* const* argv) {
    // The option counts only when it stands alone: "--help x" makes argc 3 and gives nullopt.
    if (argc != 2) return std::nullopt;
    const std::string_view tail = argv[1];
    if (tail == "--help") return usage_text;
    if (tail == "--version") return version_text;
    return std::nullopt;
}

int write_about_text(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        // The text is not empty here, so going on after a write of nothing could loop without end.
        if (written == 0) return error::device_io_error;
        if (written < 0) {
            // A signal came before any byte was written, so the same text is tried again.
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                // A non-blocking output that is full for now: wait until it can take more.
                pollfd output{fd, POLLOUT, 0};
                ::poll(&output, 1, -1);
                // The result of poll() is not looked at: the next write either succeeds or sets
                // the errno that decides.
                continue;
            }
            if (errno == EPIPE) return reader_gone_status;
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) return disk_full;
            return error::device_io_error;
        }
        // A write may take only part: of 10 bytes with 4 written, the last 6 go round again.
        text.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

}  // namespace vornelix
