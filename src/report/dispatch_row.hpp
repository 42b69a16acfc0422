// A row of the walk's dispatch table: a chunk id and how it is reported; the
// row of an id, and the chunk reported by its row.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "avi/fourcc.hpp"
#include "core/call_site.hpp"
#include "output/label.hpp"
#include "report/report_session.hpp"

namespace vornelix {

using Reporter = WalkNext (*)(ReportSession&, const Chunk&);

// By its reporter, or, for a chunk that is only noted and stepped over
// unread, by its note. What the walk does for the row (its note, its seek
// past the chunk) is located at `site`.
struct DispatchRow {
    std::uint32_t id;  // the id's code_word
    Reporter report;
    Label note;
    CallSite site;
};

// Ids and notes are ordinary labels: the lines of the chunks that make up
// the bulk of a file go whole into the output buffer.
constexpr DispatchRow reported(OrdinaryLabel id, Reporter report,
                               CallSite site = CallSite::current()) {
    return {code_word(id.text()), report, "", site};
}
constexpr DispatchRow noted(OrdinaryLabel id, OrdinaryLabel note,
                            CallSite site = CallSite::current()) {
    return {code_word(id.text()), nullptr, note, site};
}

// One reporter, one location: the rows of ids that share a reporter (or a
// note) all take the site of its first row, so that a seek past 01db fails
// where one past 00db does, and 01pc where 00pc.
template <std::size_t N>
constexpr std::array<DispatchRow, N> one_site_per_reporter(const DispatchRow (&rows)[N]) {
    std::array<DispatchRow, N> table = std::to_array(rows);
    for (DispatchRow& row : table)
        for (const DispatchRow& first : rows)
            if (first.report == row.report && first.note.text() == row.note.text()) {
                row.site = first.site;
                break;
            }
    return table;
}

// The row of this id in `table`: the first whose id it is, or `other`.
template <std::size_t N>
const DispatchRow& row_for(const std::array<DispatchRow, N>& table, const DispatchRow& other,
                           const FourCC& chunk_id) {
    const std::uint32_t id = code_word(chunk_id);
    for (const DispatchRow& row : table)
        if (id == row.id) return row;
    return other;
}

// The chunk reported by its row: by the reporter, which gets the cursor's
// place given back, or by the note, a held line at the row's site.
inline WalkNext report_chunk(ReportSession& s, HeldLines& held, const DispatchRow& row,
                             const Chunk& c) {
    if (row.report) return held.line.given_back([&] { return row.report(s, c); });
    auto& line = s.put(held, row.note, row.site);
    line.end_and_hold(row.site);
    return WalkNext::next_chunk;
}

}  // namespace vornelix
