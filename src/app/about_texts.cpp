/*
 * Answers the two questions about the program itself from texts built in at compile time.
 * about_text_for picks the text, or nothing when the arguments ask for neither, and
 * write_about_text sends a text to a descriptor and turns the outcome into an exit status. The
 * sink reports a lost output by throwing, and the two kinds of loss are caught and mapped here.
 */
#include "app/about_texts.hpp"

#include "core/ending.hpp"
#include "output/fd_sink.hpp"
#include "output/output_failure.hpp"

namespace vornelix {
namespace {

// The statuses given for --check restate defects_status and unreadable_status in
// check_command.cpp, so a change to either has to be made in both places.
constexpr std::string_view usage_text =
    "Usage: vornelix [FILE]\n"
    "       vornelix --json FILE...\n"
    "       vornelix --check FILE...\n"
    "       vornelix --help | --version\n"
    "\n"
    "Writes a plain-text report of the AVI (RIFF) file FILE (2-Frames.AVI when\n"
    "none is named) to standard output: every chunk in file order with its id\n"
    "and length, the type of every LIST, and field by field the main AVI header,\n"
    "the stream headers and formats, palette changes and index entries. The\n"
    "arguments, joined by single blanks, are the file's name; only a lone\n"
    "--help or --version is not. Keep the report with: vornelix clip.avi > clip.hdr\n"
    "\n"
    "With --json first, each further argument is one file, and each file's chunks\n"
    "(with their offsets) and decoded headers and indexes are one JSON document,\n"
    "one line each, for scripts: vornelix --json clip.avi | jq .\n"
    "Its exit status is 0 when every file was read, 1 when any could not be,\n"
    "2 for no FILE.\n"
    "\n"
    "With --check first, each further argument is one file, checked for defects:\n"
    "each stream summed up on a line, then every defect found at its byte offset\n"
    "(NAME:OFFSET: SEVERITY: TEXT [CODE]), then the verdict: vornelix --check clip.avi\n"
    "Its exit status is 0 when every file is sound, 1 when any has an error or a\n"
    "warning, 2 for no FILE or a file that could not be read.\n"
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

// VORNELIX_VERSION is joined by literal concatenation, so it must be defined as a quoted string.
constexpr std::string_view version_text =
    "vornelix " VORNELIX_VERSION "\n"
    "Copyright (c) 2026 The Vornelix authors\n"
    "MIT License\n";

}  // namespace

// The view returned points into a string literal, so it stays valid for the whole run.
std::optional<std::string_view> about_text_for(int argc, const char* const* argv) {
    // argc counts the program's name: "vornelix --help" gives 2, "vornelix --help x" gives 3 and
    // is left to be a file name. This also keeps argv[1] from being read when there is none.
    if (argc != 2) return std::nullopt;
    const std::string_view tail = argv[1];
    if (tail == "--help") return usage_text;
    if (tail == "--version") return version_text;
    return std::nullopt;
}

int write_about_text(int fd, std::string_view text) {
    // The same rules as for the report: every byte arrives, or the status says why.
    try {
        FdSink(fd).write(text);
        return exit_status({});
    } catch (const DeviceFailure& failure) {
        // The error's number is handed on, so a full disk, number 61, ends with status 61.
        return exit_status({EndingReason::run_time_error, failure.number});
    } catch (const ReaderGone&) {
        return exit_status({EndingReason::reader_gone});
    }
}

}  // namespace vornelix
