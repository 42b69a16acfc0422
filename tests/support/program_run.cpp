#include "program_run.hpp"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <pty.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace harness {

namespace {

// Sent by the child down a close-on-exec pipe when a step before the
// program's start fails; the pipe's end without a word means it runs.
struct StartFailure {
    char step[40];
    int error;
};

// Between fork and exec only calls that are safe in the copy of a process
// with threads: system calls on what the parent prepared.
[[noreturn]] void fail_start(int report, const char* step) {
    StartFailure failure{};
    failure.error = errno;
    std::strncpy(failure.step, step, sizeof failure.step - 1);
    [[maybe_unused]] const ssize_t told = ::write(report, &failure, sizeof failure);
    ::_exit(127);
}

// A stream as the child sets it up: the terminal or the captured file in
// place of Kind::usual, and the child's end of a pipe made before the fork.
struct ChildStream {
    Stream::Kind kind;
    const char* path;
    int fd;
};

// The descriptor that becomes standard stream `n`; -1 for a closed one.
int open_source(const ChildStream& s, int n, int report) {
    int fd = -1;
    switch (s.kind) {
    case Stream::Kind::dev_null:
        fd = ::open("/dev/null", n == 0 ? O_RDONLY : O_WRONLY);
        break;
    case Stream::Kind::file:
        fd = n == 0 ? ::open(s.path, O_RDONLY) : ::open(s.path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
        break;
    case Stream::Kind::gone_reader: {
        int ends[2];
        if (::pipe(ends) != 0) fail_start(report, "pipe");
        ::close(ends[0]);
        fd = ends[1];
        break;
    }
    case Stream::Kind::closed:
        return -1;
    default:  // descriptor, pipe, terminal: made before the fork
        fd = s.fd;
    }
    if (fd < 0) fail_start(report, n == 0 ? "standard input" : n == 1 ? "standard output"
                                                                      : "standard error");
    return fd;
}

// In the child on the terminal, as a shell with job control runs a command:
// the program gets a process group of its own, in the terminal's foreground
// or not, and this process stays behind to hand on its ending. In the
// foreground, a stopped program gets the terminal back for this process,
// as a shell takes it, until SIGUSR1 says `fg` (SIGUSR2 says `bg`, and a
// later SIGUSR1 `fg`). In the background a stop
// ends the run with status 200. Returns in the program's process.
void run_as_job(bool foreground, int report) {
    sigset_t resume;
    sigemptyset(&resume);
    sigaddset(&resume, SIGUSR1);
    sigaddset(&resume, SIGUSR2);
    ::sigprocmask(SIG_BLOCK, &resume, nullptr);
    ::signal(SIGTTOU, SIG_IGN);
    const pid_t program = ::fork();
    if (program < 0) fail_start(report, "fork of the job");
    if (program == 0) {
        ::setpgid(0, 0);
        if (foreground) ::tcsetpgrp(STDERR_FILENO, ::getpgrp());
        ::signal(SIGTTOU, SIG_DFL);
        ::sigprocmask(SIG_UNBLOCK, &resume, nullptr);
        // The program does not outlive a test that ends first.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        return;
    }
    // The program's exec alone tells the test that the start is done.
    ::close(report);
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
        if (signal_number == SIGUSR1) ::tcsetpgrp(STDERR_FILENO, program);
        ::kill(-program, SIGCONT);
        // `bg`: the program goes on while the terminal stays this process's,
        // until SIGUSR1 says `fg`.
        if (signal_number == SIGUSR2) {
            ::sigwait(&resume, &signal_number);
            ::tcsetpgrp(STDERR_FILENO, program);
            ::kill(-program, SIGCONT);
        }
    }
}

// Everything the child does between fork and exec.
[[noreturn]] void start_child(const ProgramOptions& options, const ChildStream (&streams)[3],
                              int slave, char* const* argv, char* const* envp, int report) {
    if (slave < 0 && options.stoppable ? ::setpgid(0, 0) != 0 : ::setsid() < 0)
        fail_start(report, "own session or process group");
    // The test's own signal mask and ignored signals are not the program's.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (int number = 1; number < 32; ++number)
        if (number != SIGKILL && number != SIGSTOP) ::signal(number, SIG_DFL);
    if (slave >= 0 && ::ioctl(slave, TIOCSCTTY, 0) != 0) fail_start(report, "controlling terminal");
    int sources[3];
    for (int n = 0; n < 3; ++n) sources[n] = open_source(streams[n], n, report);
    for (int n = 0; n < 3; ++n) {
        if (sources[n] >= 0 && sources[n] != n && ::dup2(sources[n], n) < 0)
            fail_start(report, "dup2");
    }
    for (int n = 0; n < 3; ++n)
        if (sources[n] < 0) ::close(n);
    if (options.terminal && options.terminal->not_controlling) {
        // The session leader lets the terminal go; the hang-up that its
        // foreground group gets for it is not for this run.
        const int tty = ::open("/dev/tty", O_RDWR);
        ::signal(SIGHUP, SIG_IGN);
        ::ioctl(tty, TIOCNOTTY);
        ::signal(SIGHUP, SIG_DFL);
        ::close(tty);
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) fail_start(report, "chdir");
    // Nothing of the test's own (a FIFO's write end, say) stays open in the program.
    for (int fd = 3; fd < 1024; ++fd)
        if (fd != report) ::close(fd);
    if (options.terminal && options.terminal->job != Job::none)
        run_as_job(options.terminal->job == Job::foreground, report);
    if (options.as_ordinary_user && ::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
        fail_start(report, "setuid to nobody");
    // Last: a limit on descriptors or memory also holds for the steps above.
    for (const Limit& limit : options.limits) {
        const rlimit value{limit.value, limit.value};
        if (::setrlimit(limit.resource, &value) != 0) fail_start(report, "setrlimit");
    }
    if (options.script.empty())
        ::execve(VORNELIX_BINARY, argv, envp);
    else
        ::execve("/bin/sh", argv, envp);
    fail_start(report, "exec");
}

void make_pipe(int ends[2]) {
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

int exit_status_of(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

Program::Program(const ProgramOptions& options) {
    std::vector<char*> argv;
    if (options.script.empty()) {
        argv.push_back(const_cast<char*>(VORNELIX_BINARY));
    } else {
        for (const char* word : {"sh", "-c", options.script.c_str(), "sh"})
            argv.push_back(const_cast<char*>(word));
    }
    for (const std::string& arg : options.args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // The environment: the test's but COLUMNS, then the options' COLUMNS,
    // for a script V, and what the options add.
    std::string program_variable = std::string("V=") + VORNELIX_BINARY;
    std::string columns_variable = "COLUMNS=" + options.columns.value_or("");
    std::vector<char*> envp;
    for (char** variable = environ; *variable != nullptr; ++variable)
        if (std::strncmp(*variable, "V=", 2) != 0 && std::strncmp(*variable, "COLUMNS=", 8) != 0)
            envp.push_back(*variable);
    if (options.columns) envp.push_back(columns_variable.data());
    if (!options.script.empty()) envp.push_back(program_variable.data());
    for (const std::string& variable : options.environment)
        envp.push_back(const_cast<char*>(variable.c_str()));
    envp.push_back(nullptr);

    int slave = -1;
    if (options.terminal) {
        winsize size{};
        size.ws_col = options.terminal->columns;
        size.ws_row = options.terminal->rows;
        if (::openpty(&master_, &slave, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("openpty failed");
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);
        ::fcntl(slave, F_SETFD, FD_CLOEXEC);
        termios modes{};
        ::tcgetattr(slave, &modes);
        if (options.terminal->utf8)
            modes.c_iflag |= IUTF8;
        else
            modes.c_iflag &= ~static_cast<tcflag_t>(IUTF8);
        ::tcsetattr(slave, TCSANOW, &modes);
        ::tcgetattr(master_, &before_);
    }
    const std::string captured[3] = {"", scratch_.path() + "/stdout", scratch_.path() + "/stderr"};
    const Stream* given[3] = {&options.input, &options.output, &options.error};
    ChildStream streams[3];
    int child_ends[3] = {-1, -1, -1};
    for (int n = 0; n < 3; ++n) {
        const Stream& s = *given[n];
        streams[n] = {s.kind, s.path.c_str(), s.fd};
        if (s.kind == Stream::Kind::usual) {
            if (slave >= 0)
                streams[n] = {Stream::Kind::terminal, nullptr, slave};
            else if (n == 0)
                streams[n] = {Stream::Kind::dev_null, nullptr, -1};
            else
                streams[n] = {Stream::Kind::file, captured[n].c_str(), -1};
        } else if (s.kind == Stream::Kind::terminal) {
            streams[n].fd = slave;
        } else if (s.kind == Stream::Kind::pipe) {
            int ends[2];
            make_pipe(ends);
            const int child_end = n == 0 ? ends[0] : ends[1];
            (n == 0 ? input_pipe_ : output_pipe_) = n == 0 ? ends[1] : ends[0];
            if (s.non_blocking) ::fcntl(child_end, F_SETFL, ::fcntl(child_end, F_GETFL) | O_NONBLOCK);
            streams[n].fd = child_ends[n] = child_end;
        }
    }
    int report[2];
    make_pipe(report);

    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ == 0) start_child(options, streams, slave, argv.data(), envp.data(), report[1]);

    ::close(report[1]);
    if (slave >= 0) ::close(slave);
    for (const int fd : child_ends)
        if (fd >= 0) ::close(fd);
    StartFailure failure{};
    ssize_t got;
    while ((got = ::read(report[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (got == static_cast<ssize_t>(sizeof failure))
        start_failure_ = std::string(failure.step) + ": " + std::strerror(failure.error);
    started_ = std::chrono::steady_clock::now();
    watchdog_ = std::thread(
        [this, bound = options.time_bound, signals = options.signals] { watch(bound, signals); });
}

Program::~Program() {
    if (!status_) {
        ::kill(child_, SIGKILL);
        reap();
    }
    close_output_pipe();
    close_input_pipe();
    if (master_ >= 0) ::close(master_);
}

void Program::close_output_pipe() {
    if (output_pipe_ >= 0) ::close(output_pipe_);
    output_pipe_ = -1;
}

void Program::close_input_pipe() {
    if (input_pipe_ >= 0) ::close(input_pipe_);
    input_pipe_ = -1;
}

void Program::watch(std::chrono::milliseconds bound, std::vector<TimedSignal> signals) {
    std::unique_lock lock(mutex_);
    const auto ended = [this] { return ended_; };
    // Until reaped the pid is still the child's; a child that has ended by
    // itself gets no signal.
    const auto still_running = [this] {
        siginfo_t info{};
        return ::waitid(P_PID, child_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
    };
    for (const TimedSignal& scheduled : signals) {
        if (ending_.wait_until(lock, started_ + scheduled.after, ended) || !still_running()) return;
        ::kill(child_, scheduled.number);
        if (!signal_sent_) first_signal_sent_ = std::chrono::steady_clock::now();
        signal_sent_ = true;
    }
    if (ending_.wait_until(lock, started_ + bound, ended)) return;
    timed_out_ = true;
    ::kill(child_, SIGKILL);
}

// Called once the child has ended (or been killed): the watchdog is stopped
// before the pid is given back to the system.
void Program::reap() {
    {
        std::lock_guard lock(mutex_);
        ended_ = true;
        ended_at_ = std::chrono::steady_clock::now();
    }
    ending_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    // What a script left in the background, while the ended child still
    // holds the group's number.
    ::kill(-child_, SIGKILL);
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    status_ = exit_status_of(status);
}

void Program::signal(int number) const {
    if (!status_) ::kill(child_, number);
}

bool process_signal_set_has(pid_t pid, const char* field, int number) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    const std::string label = std::string(field) + ":";
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(label, 0) == 0)
            return (std::stoull(line.substr(label.size()), nullptr, 16) >> (number - 1)) & 1;
    return false;
}

bool wait_signal_set(pid_t pid, const char* field, int number, bool present,
                     std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (process_signal_set_has(pid, field, number) != present) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool Program::wait_until_catching(int number, std::chrono::milliseconds limit) {
    return !exit_status_now() && wait_signal_set(child_, "SigCgt", number, true, limit);
}

bool Program::wait_signal_taken(int number, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (process_signal_set_has(child_, "ShdPnd", number) ||
           process_signal_set_has(child_, "SigPnd", number)) {
        if (exit_status_now() || std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

std::optional<int> Program::exit_status_now() {
    if (status_) return status_;
    siginfo_t info{};
    if (::waitid(P_PID, child_, &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
        return std::nullopt;
    reap();
    return status_;
}

ProgramResult Program::wait() {
    if (!status_) {
        siginfo_t info{};
        while (::waitid(P_PID, child_, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
        }
        reap();
    }
    std::optional<std::chrono::milliseconds> after_signal;
    if (signal_sent_)
        after_signal =
            std::chrono::duration_cast<std::chrono::milliseconds>(ended_at_ - first_signal_sent_);
    return {{*status_, read_file(scratch_.path() + "/stdout"), read_file(scratch_.path() + "/stderr")},
            !timed_out_,
            start_failure_,
            after_signal};
}

ProgramResult run_program(const std::vector<std::string>& args, const std::string& cwd) {
    return Program({.args = args, .cwd = cwd}).wait();
}

}  // namespace harness
