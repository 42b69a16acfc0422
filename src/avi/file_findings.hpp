// The findings of one file, held for its views: at most `listed` of them in
// full (a hostile file may have millions), and for every code how often it
// was found and where first, so that verdicts and summaries stay exact.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "avi/finding.hpp"
#include "avi/finding_codes.hpp"

namespace vornelix {

struct CodeTally {
    std::uint64_t found = 0;         // findings of the code
    std::uint64_t first_offset = 0;  // the smallest offset among them
};

class FileFindings {
public:
    static constexpr std::size_t listed = 1000;

    void add(Finding finding);
    // The findings held, in offset order (stable: found order at one offset).
    std::vector<Finding> in_offset_order() const;
    std::uint64_t not_listed() const { return not_listed_; }
    const CodeTally& tally(FindingCode code) const {
        return tallies_[static_cast<std::size_t>(code)];
    }
    std::uint64_t count(Severity severity) const {
        return by_severity_[static_cast<std::size_t>(severity)];
    }
    std::uint64_t total() const;
    // Sound: no error and no warning (info may stand).
    bool sound() const { return count(Severity::error) == 0 && count(Severity::warning) == 0; }

private:
    std::vector<Finding> held_;
    std::uint64_t not_listed_ = 0;
    std::array<CodeTally, finding_code_count> tallies_{};
    std::array<std::uint64_t, 3> by_severity_{};
};

}  // namespace vornelix
