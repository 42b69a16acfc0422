/*
 * Holds the first findings up to a fixed limit and tallies all that come. add() updates the
 * tallies before it tests the limit, so counts and smallest offsets stay exact after findings are
 * no longer held; in_offset_order() sorts a copy and leaves held_ alone.
 */
#include "avi/file_findings.hpp"

#include <algorithm>
#include <utility>

namespace vornelix {

void FileFindings::add(Finding finding) {
    CodeTally& tally = tallies_[static_cast<std::size_t>(finding.code)];
    if (tally.found == 0 || finding.offset < tally.first_offset) tally.first_offset = finding.offset;
    ++tally.found;
    ++by_severity_[static_cast<std::size_t>(severity_of(finding.code))];
    if (held_.size() == listed) {
        ++not_listed_;
        return;
    }
    held_.push_back(std::move(finding));
}

std::vector<Finding> FileFindings::in_offset_order() const {
    std::vector<Finding> ordered = held_;
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Finding& a, const Finding& b) { return a.offset < b.offset; });
    return ordered;
}

std::uint64_t FileFindings::total() const {
    return by_severity_[0] + by_severity_[1] + by_severity_[2];
}

}  // namespace vornelix
