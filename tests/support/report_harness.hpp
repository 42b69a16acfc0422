// Running reports in tests: the built program as a process (program_run.hpp),
// or the engine in-process (engine_run.hpp); golden reports kept as files in
// tests/expected.
#pragma once

#include <string>

#include "engine_run.hpp"
#include "program_run.hpp"
#include "run_result.hpp"
#include "temp_dir.hpp"

namespace harness {

// The failure location in an error report depends on where in the source the
// failing call stands; golden files hold "####:####" in its place.
std::string mask_location(std::string report);

// Compares with tests/expected/NAME; with VORNELIX_UPDATE_EXPECTED=1 in the
// environment, writes the file instead (then review the diff).
void expect_matches_expected(const std::string& actual, const std::string& name);

}  // namespace harness
