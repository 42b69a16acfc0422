// Where the report generator called a runtime operation. Every operation that
// can fail takes the caller's site, so a run-time error names the report's own
// step rather than the depths of the runtime.
#pragma once

#include <cstdint>
#include <source_location>

namespace vornelix {

using CallSite = std::source_location;

// The failure location of the error report: two 16-bit values, written as
// four hexadecimal digits, a colon and four more.
struct FailureLocation {
    std::uint16_t segment;
    std::uint16_t offset;
};

// Deterministic for a call site: the same file, line and column always give the
// same pair, whatever the build directory.
FailureLocation failure_location(const CallSite& site);

}  // namespace vornelix
