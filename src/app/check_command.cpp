/*
 * Supplies what the shared file driver needs for --check: the usage line, the statuses and a view
 * that turns a check's result into the driver's form.
 */
#include "app/check_command.hpp"

#include <string>
#include <string_view>

#include "app/file_view_command.hpp"
#include "check/check_text.hpp"

namespace vornelix {

namespace {

constexpr int defects_status = 1;
constexpr int unreadable_status = 2;

FileViewEnd check_view(const std::string& path, OutputBuffer& buffer, int output_fd) {
    const CheckEnd end = write_check_text(path, buffer, output_fd);
    // The last value counts only when the file was read whole; a sound file's 0 never raises the
    // run's status.
    return {end.read_whole, end.error_number, end.input_is_output, end.sound ? 0 : defects_status};
}

}  // namespace

bool is_check_command(int argc, const char* const* argv) {
    return argc >= 2 && std::string_view(argv[1]) == "--check";
}

int run_check_command(int argc, const char* const* argv) {
    return run_file_view_command(
        argc, argv, {"Usage: vornelix --check FILE...\n", unreadable_status, unreadable_status, check_view});
}

}  // namespace vornelix
