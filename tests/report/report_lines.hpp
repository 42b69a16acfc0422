// Pieces of reports for the reporter tests: lines as the redirected report
// writes them, a search for a run of consecutive lines, and a report of bytes
// read through a pipe, where a seek does not move.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "report_harness.hpp"

namespace report_lines {

// Each line followed by CR LF.
std::string lines(std::initializer_list<std::string_view> texts);

// The report holds `block` (whole lines, in this order, one after another).
void expect_block(const std::string& report, const std::string& block);

// The report ends with `tail`.
void expect_tail(const std::string& report, const std::string& tail);

// The whole report of these bytes read by a device that cannot be
// positioned: every seek is a no-op and the walk reads on wherever the last
// read ended.
harness::RunResult report_of_device(std::string_view bytes);

}  // namespace report_lines
