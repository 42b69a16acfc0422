#include "pty_harness.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harness {

namespace {

// In the child on the terminal, as a shell with job control runs a command:
// the program gets a process group of its own, in the terminal's foreground
// or not, and this process stays behind to hand on its ending. In the
// foreground, a stopped program gets the terminal back for this process,
// as a shell takes it, until SIGUSR1 says `fg`. In the background a stop
// ends the run with status 200. Returns in the program's process.
void run_as_job(bool foreground) {
    sigset_t resume;
    sigemptyset(&resume);
    sigaddset(&resume, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &resume, nullptr);
    ::signal(SIGTTOU, SIG_IGN);
    const pid_t program = ::fork();
    if (program < 0) ::_exit(127);
    if (program == 0) {
        ::setpgid(0, 0);
        if (foreground) ::tcsetpgrp(STDERR_FILENO, ::getpgrp());
        ::signal(SIGTTOU, SIG_DFL);
        ::sigprocmask(SIG_UNBLOCK, &resume, nullptr);
        // The program does not outlive a test that ends first.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        return;
    }
    ::setpgid(program, program);
    for (;;) {
        int status = 0;
        while (::waitpid(program, &status, WUNTRACED) < 0 && errno == EINTR) {
        }
        if (!WIFSTOPPED(status))
            ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        if (!foreground) {
            ::kill(program, SIGKILL);
            ::_exit(200);
        }
        ::tcsetpgrp(STDERR_FILENO, ::getpgrp());
        int signal_number = 0;
        ::sigwait(&resume, &signal_number);
        ::tcsetpgrp(STDERR_FILENO, program);
        ::kill(-program, SIGCONT);
    }
}

}  // namespace

PtySession::PtySession(const PtyOptions& options) {
    winsize size{};
    size.ws_col = options.columns;
    size.ws_row = options.rows;
    const pid_t child = ::forkpty(&master_, nullptr, nullptr, &size);
    if (child < 0) throw std::runtime_error("forkpty failed");
    if (child == 0) {
        if (!options.stdout_file.empty()) {
            const int out = ::open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(out, STDOUT_FILENO);
            ::close(out);
        }
        if (options.stdin_from_dev_null) {
            const int in = ::open("/dev/null", O_RDONLY);
            ::dup2(in, STDIN_FILENO);
            ::close(in);
        }
        if (options.stderr_to_dev_null) {
            const int err = ::open("/dev/null", O_WRONLY);
            ::dup2(err, STDERR_FILENO);
            ::close(err);
        }
        if (!options.stderr_file.empty()) {
            const int err = ::open(options.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(err, STDERR_FILENO);
            ::close(err);
        }
        if (options.not_controlling) {
            // The session leader lets the terminal go; the hang-up that its
            // foreground group gets for it is not for this run.
            const int tty = ::open("/dev/tty", O_RDWR);
            ::signal(SIGHUP, SIG_IGN);
            ::ioctl(tty, TIOCNOTTY);
            ::signal(SIGHUP, SIG_DFL);
            ::close(tty);
        }
        if (options.stdout_to_closed_pipe) {
            int ends[2];
            if (::pipe(ends) != 0) ::_exit(127);
            ::close(ends[0]);
            ::dup2(ends[1], STDOUT_FILENO);
            ::close(ends[1]);
        }
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(127);
        // Nothing of the test's own (a FIFO's write end, say) stays open in the program.
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        if (options.background || options.job_control) run_as_job(options.job_control);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VORNELIX_BINARY));
        for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(VORNELIX_BINARY, argv.data());
        ::_exit(127);
    }
    child_ = child;
    ::tcgetattr(master_, &before_);
}

PtySession::~PtySession() {
    if (!exited_ && child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
}

void PtySession::type(std::string_view keys) {
    std::size_t done = 0;
    while (done < keys.size()) {
        const ssize_t n = ::write(master_, keys.data() + done, keys.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void PtySession::drain(std::chrono::milliseconds limit) {
    pollfd poll_master{master_, POLLIN, 0};
    if (::poll(&poll_master, 1, static_cast<int>(limit.count())) <= 0) return;
    char buffer[65536];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n > 0) screen_.append(buffer, static_cast<std::size_t>(n));
}

bool PtySession::wait_for(std::string_view text, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (screen_.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) return false;
        drain(std::min(left, std::chrono::milliseconds(50)));
    }
    return true;
}

int PtySession::wait_exit(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!exited_) {
        drain(std::chrono::milliseconds(20));
        int status = 0;
        if (::waitpid(child_, &status, WNOHANG) == child_) {
            exited_ = true;
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > deadline) return -1;
    }
    // What the program wrote just before it ended.
    for (int i = 0; i < 5; ++i) drain(std::chrono::milliseconds(10));
    return status_;
}

bool PtySession::wait_quiet(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto last_change = std::chrono::steady_clock::now();
    std::size_t seen = screen_.size();
    while (std::chrono::steady_clock::now() < deadline) {
        drain(std::chrono::milliseconds(20));
        const auto now = std::chrono::steady_clock::now();
        if (screen_.size() != seen) {
            seen = screen_.size();
            last_change = now;
        } else if (now - last_change >= quiet) {
            return true;
        }
    }
    return false;
}

bool PtySession::wait_for_more(std::size_t size, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (screen_.size() <= size) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        drain(std::chrono::milliseconds(20));
    }
    return true;
}

bool PtySession::wait_settings_changed(std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (same_settings(settings(), before_)) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        drain(std::chrono::milliseconds(5));
    }
    return true;
}

termios PtySession::settings() const {
    termios now{};
    ::tcgetattr(master_, &now);
    return now;
}

void PtySession::signal(int number) const { ::kill(child_, number); }

bool same_settings(const termios& a, const termios& b) {
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace harness
