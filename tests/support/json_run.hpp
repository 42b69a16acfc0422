// The JSON engine run in-process on bytes of the test's: the bytes as a file
// in memory, the document captured. Free of the test framework, so that the
// fuzzer uses it too.
#pragma once

#include <string>
#include <string_view>

#include "check/check_text.hpp"
#include "json/json_document.hpp"

namespace harness {

struct JsonRun {
    std::string document;
    vornelix::DocumentEnd end;
};

// The document of these bytes as the input file.
JsonRun json_of_bytes(std::string_view bytes);

struct CheckRun {
    std::string text;
    vornelix::CheckEnd end;
};

// The --check text of these bytes as the input file.
CheckRun check_of_bytes(std::string_view bytes);

}  // namespace harness
