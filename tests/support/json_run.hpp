// The JSON engine run in-process on bytes of the test's: the bytes as a file
// in memory, the document captured. Free of the test framework, so that the
// fuzzer uses it too.
#pragma once

#include <string>
#include <string_view>

#include "json/json_document.hpp"

namespace harness {

struct JsonRun {
    std::string document;
    vornelix::DocumentEnd end;
};

// The document of these bytes as the input file.
JsonRun json_of_bytes(std::string_view bytes);

}  // namespace harness
