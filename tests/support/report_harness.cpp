/*
 * Compares reports with golden files in the source tree, or rewrites those files when the
 * environment asks for it.
 */
#include "report_harness.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>

#include <gtest/gtest.h>

namespace harness {

std::string mask_location(std::string report) {
    // Upper-case hex only: " at address 0041:1A2F" is masked, "0041:1a2f" stays.
    static const std::regex location(" at address [0-9A-F]{4}:[0-9A-F]{4}");
    return std::regex_replace(report, location, " at address ####:####");
}

void expect_matches_expected(const std::string& actual, const std::string& name) {
    const std::string path = std::string(VORNELIX_SOURCE_DIR) + "/tests/expected/" + name;
    const char* update = std::getenv("VORNELIX_UPDATE_EXPECTED");
    // Only the exact value "1" updates; the test then passes without comparing anything.
    if (update != nullptr && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    if (!std::filesystem::exists(path)) {
        // Not fatal: the calling test goes on after this failure.
        ADD_FAILURE() << "no expected report " << path
                      << " (run with VORNELIX_UPDATE_EXPECTED=1 to write it)";
        return;
    }
    EXPECT_EQ(actual, read_file(path)) << "report differs from " << path;
}

}  // namespace harness
