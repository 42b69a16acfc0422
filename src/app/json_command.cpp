/*
 * Plugs the JSON form into run_file_view_command(), which gets the usage line, the failing
 * statuses and json_view; that callback turns each document's end into the FileViewEnd it expects.
 */
#include "app/json_command.hpp"

#include <string>
#include <string_view>

#include "app/file_view_command.hpp"
#include "json/json_document.hpp"

namespace vornelix {

namespace {

constexpr int read_failed_status = 1;
constexpr int usage_status = 2;

FileViewEnd json_view(const std::string& path, OutputBuffer& buffer, int output_fd) {
    const DocumentEnd end = write_json_document(path, buffer, output_fd);
    return {end.read_whole, end.error_number, end.input_is_output, 0};
}

}  // namespace

bool is_json_command(int argc, const char* const* argv) {
    // The count is tested first, so argv[1] is read only when it exists.
    return argc >= 2 && std::string_view(argv[1]) == "--json";
}

int run_json_command(int argc, const char* const* argv) {
    return run_file_view_command(
        argc, argv, {"Usage: vornelix --json FILE...\n", usage_status, read_failed_status, json_view});
}

}  // namespace vornelix
