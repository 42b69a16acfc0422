#include "report_harness.hpp"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <regex>
#include <csignal>
#include <utility>
#include <sstream>
#include <stdexcept>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "report/run_report.hpp"
#include "runtime/byte_sink.hpp"
#include "runtime/redirected_writer.hpp"

namespace harness {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornelix-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
    const std::string full = path_ + "/" + std::string(name);
    std::filesystem::create_directories(std::filesystem::path(full).parent_path());
    std::ofstream out(full, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return full;
}

std::vector<std::string> TempDir::names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

ProgramRun::ProgramRun(const std::vector<std::string>& args, const RunOptions& options) {
    const std::string out_path = scratch_.path() + "/stdout";
    const std::string err_path = scratch_.path() + "/stderr";
    child_ = ::fork();
    if (child_ < 0) throw std::runtime_error("fork failed");
    if (child_ != 0) return;
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = options.standard_output >= 0
                        ? options.standard_output
                        : ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Also keeps the tests' own terminal clear when they run at one.
    const int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, STDIN_FILENO);
    ::dup2(out, STDOUT_FILENO);
    ::dup2(err, STDERR_FILENO);
    for (int fd = 3; fd < 1024; ++fd) ::close(fd);
    ::setsid();  // no controlling terminal: the run sees none anywhere
    // A run that never ends fails its test instead of holding it, and one
    // that writes without end stops before it fills the disk.
    ::alarm(20);
    const rlimit output_cap{256 << 20, 256 << 20};
    ::setrlimit(RLIMIT_FSIZE, &output_cap);
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(127);
    std::vector<char*> argv;
    const std::string script = options.shell_setup + "\nexec \"$0\" \"$@\"";
    if (!options.shell_setup.empty()) {
        for (const char* word : {"sh", "-c", script.c_str()})
            argv.push_back(const_cast<char*>(word));
    }
    argv.push_back(const_cast<char*>(VORNELIX_BINARY));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    if (options.shell_setup.empty())
        ::execv(VORNELIX_BINARY, argv.data());
    else
        ::execv("/bin/sh", argv.data());
    ::_exit(127);
}

ProgramRun::~ProgramRun() {
    if (child_ > 0) {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
}

RunResult ProgramRun::wait() {
    int status = 0;
    ::waitpid(std::exchange(child_, -1), &status, 0);
    const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return {exit_status, read_file(scratch_.path() + "/stdout"),
            read_file(scratch_.path() + "/stderr")};
}

RunResult run_program(const std::vector<std::string>& args, const std::string& cwd) {
    RunOptions options;
    options.cwd = cwd;
    return ProgramRun(args, options).wait();
}

RunResult report_of_bytes(std::string_view bytes, int width) {
    using namespace vornelix;
    const int fd = ::memfd_create("vornelix-input", MFD_CLOEXEC);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("memfd failed");
    StringSink sink;
    Ending ending;
    {
        OutputBuffer buffer(sink);
        RedirectedWriter writer(buffer);
        ReportOutput out(writer, width);
        BreakWatch keys;
        ReportInput input{file_name_from_tail("input.avi"),
                          [fd](const FileName&, CallSite, BreakWatch&) { return BinaryFile(fd, false); }};
        ending = run_report(input, out, keys);
    }
    return {exit_status(ending), sink.bytes(), {}};
}

std::string mask_location(std::string report) {
    static const std::regex location(" at address [0-9A-F]{4}:[0-9A-F]{4}");
    return std::regex_replace(report, location, " at address ####:####");
}

void expect_matches_expected(const std::string& actual, const std::string& name) {
    const std::string path = std::string(VORNELIX_SOURCE_DIR) + "/tests/expected/" + name;
    const char* update = std::getenv("VORNELIX_UPDATE_EXPECTED");
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    if (!std::filesystem::exists(path)) {
        ADD_FAILURE() << "no expected report " << path
                      << " (run with VORNELIX_UPDATE_EXPECTED=1 to write it)";
        return;
    }
    EXPECT_EQ(actual, read_file(path)) << "report differs from " << path;
}

}  // namespace harness
