#include "report/chunk_walk.hpp"

#include "core/run_time_error.hpp"
#include "report/reporters.hpp"

namespace vornelix {

namespace {

using Reporter = WalkNext (*)(ReportSession&, const Chunk&);

// A chunk id and how it is reported: by its reporter, or, for a chunk that is
// only noted and stepped over unread, by its note. A failure of what the walk
// does for the row (its note, its seek past the chunk) is located at the row.
struct DispatchRow {
    std::uint32_t id;  // the id's code_word
    Reporter report;
    Label note;
    CallSite site;
};

constexpr DispatchRow reported(Text id, Reporter report, CallSite site = CallSite::current()) {
    return {code_word(id), report, "", site};
}
constexpr DispatchRow noted(Text id, Label note, CallSite site = CallSite::current()) {
    return {code_word(id), nullptr, note, site};
}

// Uncompressed frames of streams 0 and 1.
constexpr Label frame_data_note = "Stepping over uncompressed image data";

// Matched in this order, exactly (case counts); any other id is the last row's.
constexpr DispatchRow dispatch_table[] = {
    reported("LIST", report_list),
    reported("avih", report_avih),
    reported("strh", report_strh),
    reported("strf", report_strf),
    noted("00db", frame_data_note),
    noted("01db", frame_data_note),
    reported("00pc", report_palette_change),
    reported("01pc", report_palette_change),
    reported("idx1", report_index),
    noted("JUNK", "Stepping over JUNK !"),
};
constexpr DispatchRow any_other_id = {0, report_other, "", CallSite::current()};

const DispatchRow& row_for(const FourCC& chunk_id) {
    const std::uint32_t id = code_word(chunk_id);
    for (const DispatchRow& row : dispatch_table)
        if (id == row.id) return row;
    return any_other_id;
}

void print_opening_lines(ReportSession& s, const RiffHeader& riff) {
    s.put_blank_lines(2);
    s.put_line("Vornelix V1.00");
    s.put_text("RIFF data = ");
    s.put_text(field_text(riff.signature));
    s.put_text(", Length =");
    s.put_long(riff.length.value());
    s.put_text(", Chunk = ");
    s.put_line(field_text(riff.form_type));
}

// The byte after the body, and after the pad byte that follows a body of odd
// length.
std::int32_t next_chunk_position(std::int32_t position, std::int32_t length) {
    const std::int32_t end_of_body = checked_add(position, length);
    return checked_add(checked_add(end_of_body, length & 1), 1);
}

Chunk read_chunk(ReportSession& s) {
    Chunk chunk{};
    chunk.start = s.position();
    s.read_bytes(&chunk.header, sizeof chunk.header);
    s.put_line_of(LabelItem{"CHUNK sig = "}, TextItem{field_text(chunk.header.id)},
                  LabelItem{", length = "}, NumberItem{chunk.header.length.value()});
    chunk.next = next_chunk_position(s.position(), chunk.header.length.value());
    return chunk;
}

WalkNext report_chunk(ReportSession& s, const DispatchRow& row, const Chunk& chunk) {
    if (row.report) return row.report(s, chunk);
    s.put_line(row.note, row.site);
    return WalkNext::next_chunk;
}

}  // namespace

void chunk_walk(ReportSession& s, const FileName& name, const FileOpener& open) {
    s.open(name, open);
    RiffHeader riff;
    s.read_bytes(&riff, sizeof riff);
    print_opening_lines(s, riff);

    while (!s.at_end()) {
        s.put_line("");
        const Chunk chunk = read_chunk(s);
        const DispatchRow& row = row_for(chunk.header.id);
        const WalkNext next = report_chunk(s, row, chunk);
        if (next == WalkNext::read_on) continue;
        s.seek(chunk.next, row.site);
        // A seek that lands at or before the chunk's own header would walk the
        // same bytes again for ever: the walk stops there instead.
        if (next == WalkNext::last_chunk || s.position() <= chunk.start) break;
    }

    s.close();
    s.put_line("Task complete.");
    s.put_line("Suggested use VORNELIX filename.AVI > filename.HDR");
}

}  // namespace vornelix
