/*
 * Sends bytes to the printer in segments cut after each CR, with a loop that finishes partial
 * writes; a failed open or write leaves as DeviceFailure.
 */
#include "output/printer_echo.hpp"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"
#include "output/output_failure.hpp"

namespace vornelix {

PrinterEcho::~PrinterEcho() {
    if (fd_ >= 0) ::close(fd_);
}

void PrinterEcho::write_all(Text bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        // A write that returns 0 sets no errno, so EIO stands in for it.
        if (n <= 0) throw DeviceFailure{run_time_error_for(HostOperation::write_printer, n < 0 ? errno : EIO)};
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void PrinterEcho::echo(Text bytes) {
    if (bytes.empty()) return;
    if (fd_ < 0) {
        // A failed open leaves fd_ negative, so the next echo tries again.
        while ((fd_ = ::open(device_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC)) < 0 && errno == EINTR) {
        }
        if (fd_ < 0) throw DeviceFailure{error::device_unavailable};
    }
    // A printer moves to a new line on CR LF; every other byte goes as it is.
    std::size_t from = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') continue;
        // "A\rB" goes out as "A\r", "\n", "B".
        write_all(bytes.substr(from, i + 1 - from));
        write_all("\n");
        from = i + 1;
    }
    write_all(bytes.substr(from));
}

}  // namespace vornelix
