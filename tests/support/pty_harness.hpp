// Running the built program on a pseudo-terminal, as a user at a terminal
// does: its standard input, output and error on the terminal (or output
// redirected to a file), keys typed into it, and what the screen received.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <termios.h>
#include <vector>

namespace harness {

struct PtyOptions {
    std::vector<std::string> args;
    std::string cwd;                 // empty: the current directory
    unsigned short columns = 80, rows = 24;
    std::string stdout_file;         // non-empty: standard output redirected into this file
    bool stdin_from_dev_null = false;
    bool stdout_to_closed_pipe = false;  // standard output a pipe whose reader has gone
    // Run in a process group of its own that is not the terminal's foreground,
    // as a shell runs `program &`. The exit status is the program's, or 200
    // when it was stopped (it is then killed).
    bool background = false;
    // Run in a process group of its own in the terminal's foreground, as a
    // shell with job control runs `program`: a stop (Ctrl+Z) gives the
    // terminal back to the parent until signal(SIGUSR1), which is `fg`.
    bool job_control = false;
    bool stderr_to_dev_null = false;  // the terminal then stays only the controlling one
    std::string stderr_file;          // non-empty: standard error redirected into this file
    // The terminal stays on the standard streams but is no longer the
    // controlling one, as for a command run by `su -c`.
    bool not_controlling = false;
};

class PtySession {
public:
    explicit PtySession(const PtyOptions& options);
    ~PtySession();  // kills the child if it still runs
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
    // Whether the program still runs, looking for at most `limit`.
    bool still_running(std::chrono::milliseconds limit) { return wait_exit(limit) == -1; }
    // Everything the terminal received so far.
    const std::string& screen() const { return screen_; }
    // The terminal's settings as the program left them (read on the master side).
    termios settings() const;
    // The settings the terminal had before the program started.
    const termios& settings_before() const { return before_; }
    int child_pid() const { return child_; }
    // Sends a signal to the program.
    void signal(int number) const;

private:
    void drain(std::chrono::milliseconds limit);

    int master_ = -1;
    int child_ = -1;
    int status_ = -1;
    bool exited_ = false;
    termios before_{};
    std::string screen_;
};

// True when two settings agree in every field a program may change.
bool same_settings(const termios& a, const termios& b);

}  // namespace harness
