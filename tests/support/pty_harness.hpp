// Running the built program on a pseudo-terminal, as a user at a terminal
// does: its standard input, output and error on the terminal (or output
// redirected to a file), keys typed into it, and what the screen received.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <termios.h>

#include "program_run.hpp"

namespace harness {

class PtySession {
public:
    // The options' terminal, or an 80 by 24 one when they give none; each
    // stream left usual is the terminal.
    explicit PtySession(ProgramOptions options);
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    // Types bytes on the terminal's keyboard.
    void type(std::string_view keys);
    // Reads what the terminal shows until `text` has appeared or the time is up;
    // true when it appeared.
    bool wait_for(std::string_view text, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Reads until the program has ended (or the time is up) and returns its
    // exit status (128 + signal for a signal; -1 when it did not end in time).
    int wait_exit(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Reads until nothing more arrives for `quiet` (or the time is up); true
    // when the output went quiet.
    bool wait_quiet(std::chrono::milliseconds quiet,
                    std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Reads until the terminal has received more than `size` bytes in all.
    bool wait_for_more(std::size_t size, std::chrono::milliseconds limit = std::chrono::seconds(5));
    // Waits until the terminal's settings differ from those before the start
    // (the program has taken the terminal over); true when they did.
    bool wait_settings_changed(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Reads until the terminal's settings are again those before the start
    // (the program has handed the terminal back); true when they were.
    bool wait_settings_restored(std::chrono::milliseconds limit = std::chrono::seconds(10));
    // Whether the program still runs, looking for at most `limit`.
    bool still_running(std::chrono::milliseconds limit) { return wait_exit(limit) == -1; }
    // The program's process.
    pid_t pid() const { return program_.pid(); }
    // The terminal's master side, for a test that reads it itself.
    int master() const { return program_.terminal(); }
    // Everything the terminal received so far.
    const std::string& screen() const { return screen_; }
    // Waits until the program has read every byte typed so far (the
    // terminal's input is empty: only while the program holds the terminal
    // without line editing); true when it has.
    bool wait_keys_read(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // Waits until the report waits in its pause: its main thread sleeps on
    // the requests (a futex wait, which no other wait of a report on the
    // console is) and the screen has gone quiet; true when it does.
    bool wait_paused(std::chrono::milliseconds limit = std::chrono::seconds(20));
    // What was typed and not yet read from the terminal: what the shell
    // would read next. Only once the program has ended (its reads would
    // compete); the settings are left as they were.
    std::string unread_input() const;
    // The terminal's settings as the program left them (read on the master side).
    termios settings() const;
    // The settings the terminal had before the program started.
    const termios& settings_before() const { return program_.terminal_before(); }
    // Sends a signal to the program (in a job, to the shell's process).
    void signal(int number) const { program_.signal(number); }
    // Until no such signal waits for the program (it has read the one sent).
    bool wait_signal_taken(int number) { return program_.wait_signal_taken(number); }
    // Sends a signal to the terminal's foreground process group (a job's
    // program while it is in front).
    void signal_foreground(int number) const;
    // The terminal's foreground process group.
    pid_t foreground_group() const;

private:
    void drain(std::chrono::milliseconds limit);

    Program program_;
    std::string screen_;
};

// True when two settings agree in every field a program may change.
bool same_settings(const termios& a, const termios& b);

// Whether a pseudo-terminal can be opened here; a build chroot may have none.
bool pseudo_terminal_available();

// Reads `fd` (a terminal's master side, a pipe) until `enough` bytes came or
// nothing arrived for `quiet`; returns what came.
std::string read_until_quiet(int fd, std::chrono::milliseconds quiet,
                             std::size_t enough = std::string::npos);

}  // namespace harness

// Ends the calling test (or its fixture's SetUp) as skipped where no
// pseudo-terminal can be opened, rather than failing on what the machine lacks.
#define VORNELIX_SKIP_WITHOUT_TERMINAL()                                         \
    do {                                                                         \
        if (!::harness::pseudo_terminal_available())                             \
            GTEST_SKIP() << "no pseudo-terminal can be opened on this machine";  \
    } while (false)
