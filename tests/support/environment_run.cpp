/*
 * Runs a shell script in a child process and reports its exit status, output and timing. The child
 * takes its own process group, streams and signal state before it becomes sh; the parent polls it
 * until it ends or the deadline passes, sending at most one SIGTERM on the way. Output travels
 * through a file in a scratch directory, which must exist until it has been read back.
 */
#include "environment_run.hpp"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "report_harness.hpp"

namespace harness {

void bound_child_streams(const std::string& out_path) {
    // 256u << 20 is 268435456 bytes, set as soft and hard limit alike.
    const rlimit output_limit{256u << 20, 256u << 20}, no_core{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &output_limit);
    ::setrlimit(RLIMIT_CORE, &no_core);
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open("/dev/null", O_WRONLY);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
}

EnvironmentResult run_in_environment(const EnvironmentRun& run, const std::string& program) {
    using clock = std::chrono::steady_clock;
    TempDir scratch;
    const std::string out_path = scratch.path() + "/stdout";
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // A process group of its own, to end as a whole; not orphaned, so
        // that a stop signal would really stop it.
        ::setpgid(0, 0);
        bound_child_streams(out_path);
        // Comes after the streams are in place: it also drops the descriptors that were opened
        // just to be duplicated onto them.
        for (int fd = 3; fd < 1024; ++fd) ::close(fd);
        // The test's own signal mask and dispositions are not the program's.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE})
            std::signal(number, SIG_DFL);
        // _exit skips the exit handlers and stdio buffers copied from the parent, which would
        // otherwise run or be flushed twice.
        if (::chdir(run.cwd.c_str()) != 0) ::_exit(127);
        ::setenv("V", program.c_str(), 1);
        // The word after the script becomes $0, so run.args begin at $1.
        std::vector<char*> argv{const_cast<char*>("sh"), const_cast<char*>("-c"),
                                const_cast<char*>(run.script.c_str()), const_cast<char*>("sh")};
        for (const std::string& arg : run.args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv("/bin/sh", argv.data());
        ::_exit(127);
    }
    const auto start = clock::now();
    const auto deadline = start + run.limit;
    std::optional<clock::time_point> signalled;
    int status = 0;
    EnvironmentResult result;
    // With WNOHANG waitpid returns 0 while the child runs. A stopped child is not reported either,
    // so it lasts until the deadline and is killed.
    while (!(result.ended = ::waitpid(child, &status, WNOHANG) == child) &&
           clock::now() < deadline) {
        if (run.sigterm_after && !signalled && clock::now() - start >= *run.sigterm_after) {
            ::kill(child, SIGTERM);
            signalled = clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The time includes up to one polling pause of about 2 ms.
    if (result.ended && signalled)
        result.after_signal =
            std::chrono::duration_cast<std::chrono::milliseconds>(clock::now() - *signalled);
    if (!result.ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
    }
    ::kill(-child, SIGKILL);  // helpers the script left in the background
    // A child killed at the deadline gives 128 + 9 = 137, one ended by SIGTERM 128 + 15 = 143.
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = read_file(out_path);
    return result;
}

}  // namespace harness
