// The printer echo of the console report: while it is on, every byte the
// console writer handles also goes to the printer, LPT1, a CR as CR LF. The
// printer is opened on the first echoed byte and stays open.
#pragma once

#include <string>
#include <utility>

#include "core/file_fields.hpp"

namespace vornelix {

class PrinterEcho {
public:
    static constexpr const char* default_device = "/dev/lp0";

    explicit PrinterEcho(std::string device = default_device) : device_(std::move(device)) {}
    ~PrinterEcho();
    PrinterEcho(const PrinterEcho&) = delete;
    PrinterEcho& operator=(const PrinterEcho&) = delete;

    void toggle() { on_ = !on_; }
    bool on() const { return on_; }
    // The bytes as the console writer handled them. Throws DeviceFailure: 68
    // when the printer cannot be opened for writing, else the error that
    // stands for the printer's complaint.
    void echo(Text bytes);

private:
    void write_all(Text bytes);

    std::string device_;
    bool on_ = false;
    int fd_ = -1;
};

}  // namespace vornelix
