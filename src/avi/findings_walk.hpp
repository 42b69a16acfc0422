// The findings walk: one pass over an AVI file's chunk headers and the small
// headers it needs (avih, strh, strf, dmlh, the indexes), never frame data,
// nested as the RIFFs and LISTs nest and at 64-bit offsets. It decides what
// is wrong in a file for every view, and sums up each stream.
#pragma once

#include <vector>

#include "avi/file_findings.hpp"
#include "avi/header_reader.hpp"
#include "avi/stream_summary.hpp"

namespace vornelix {

struct FileCheck {
    FileFindings findings;
    std::vector<StreamSummary> streams;
    std::uint64_t size = 0;  // the bytes the walk saw: the file's, read to its end
    // Set before the walk: ids in the findings' texts keep valid UTF-8, as
    // names on standard error do where the locale reads it; else every byte
    // of 80h and above is quoted.
    bool utf8 = false;
    // Or, when set, asked at the first id quoted and then kept as `utf8`: a
    // walk that quotes nothing never looks at the locale.
    bool (*utf8_at_first_quote)() = nullptr;
};

// Lists nested deeper than this are given by their header and not entered.
inline constexpr std::size_t deepest_checked_list = 64;

// A run-time error of a read unwinds out of it, with what was found so far
// in `check`.
void check_file(HeaderReader& file, FileCheck& check);

}  // namespace vornelix
