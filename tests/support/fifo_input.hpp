// A FIFO as the input file: the report reads what the test feeds it, and
// waits when there is nothing, so it never ends before the test lets it.
#pragma once

#include <fcntl.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "report_harness.hpp"

namespace harness {

class FifoInput {
public:
    FifoInput(const TempDir& dir, const std::string& name) : path_(dir.path() + "/" + name) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo");
        // Read and write: the FIFO has a writer before the program opens it.
        fd_ = ::open(path_.c_str(), O_RDWR);
    }
    ~FifoInput() { close(); }
    FifoInput(const FifoInput&) = delete;
    FifoInput& operator=(const FifoInput&) = delete;

    void feed(std::string_view bytes) const {
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
            if (n <= 0) return;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    }
    // The FIFO holds `bytes` (false where the system allows less).
    bool hold(int bytes) const { return ::fcntl(fd_, F_SETPIPE_SZ, bytes) >= bytes; }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    std::string path_;
    int fd_ = -1;
};

}  // namespace harness
