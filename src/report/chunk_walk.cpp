#include "report/chunk_walk.hpp"


#include <cstdint>

#include "avi/chunk_end.hpp"
#include "core/ending.hpp"
#include "core/run_time_error.hpp"

#include "report/dispatch_row.hpp"
#include "report/reporters.hpp"

namespace vornelix {
namespace {









// Where the report's rule locates an overflow (avi/chunk_end.hpp), at the
// addition that passes the largest position: each site is taken below
// (addition_sites) at the line and column where the walk made its addition
// before the rule was the format's, since stored reports name those places.
constexpr CallSite body_end(CallSite at = CallSite::current()) { return at; }
constexpr CallSite next_byte(CallSite at = CallSite::current()) { return at; }
constexpr CallSite pad_byte(CallSite at = CallSite::current()) { return at; }

// Uncompressed frames of streams 0 and 1.
constexpr OrdinaryLabel frame_data_note = "Stepping over uncompressed image data";

// Matched in this order, exactly (case counts); any other id is the last
// row's. Each row is located where it stands, which stored reports name, and
// the table the walk reads gives every reporter the site of its first row.
constexpr DispatchRow listed_rows[] = {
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

// Every id and note of the table is an ordinary label (output/label.hpp):
// no chunk line, note or frame's line of the table is slowed by the byte table.



// One reporter, one location: a failing seek past a chunk, or its note,
// names its reporter, whichever of the reporter's ids the chunk has (00db
// and 01db at 00db's row, 00pc and 01pc at 00pc's).
constexpr auto dispatch_table = one_site_per_reporter(listed_rows);
static_assert(dispatch_table[5].site.line() == dispatch_table[4].site.line());

// The walk's own steps, each located at its own site whichever way its line
// goes: whole into the output buffer, or item by item.
constexpr CallSite blank_line_site = CallSite::current();
constexpr CallSite chunk_start_site = CallSite::current();
constexpr CallSite header_site = CallSite::current();
constexpr CallSite chunk_line_site = CallSite::current();
constexpr CallSite header_end_site = CallSite::current();
constexpr CallSite next_chunk_site = CallSite::current();

// The chunk line's two labels.
constexpr Label chunk_line_id = "CHUNK sig = ";
constexpr Label chunk_line_length = ", length = ";

// The largest position a chunk's next one may reach after its Overflow. A
// stream is read as the file it carries: a next position past a LONG's reach
// is error 6 only if the stream ends before it gives a byte there; read on to
// there, a stream that does is walked at 64-bit positions as such a file is.
std::int64_t reach(ReportSession& s, HeldLines& held, const Chunk& chunk, std::int64_t body_offset) {
    const std::int32_t length = chunk.header.length.value();
    const std::int64_t largest = s.largest_position();
    // Asked only where the rule's additions passed `largest` (error 6): -1, it stands.
    if (!s.may_reach_past_long() || body_offset + length + (length & 1) + 1 <= largest) return -1;
    const DispatchRow& row = row_for(dispatch_table, any_other_id, chunk.header.id);
    const bool body_read = row.report != nullptr && row.report != report_other;
    return s.reaches_past_long(held, body_read, header_end_site) ? s.largest_position() : -1;
}

// The three sites of the rule's additions in its order (the body's end, its
// pad byte, the byte after), standing below where the walk made them: the
// body's end on the first line, the byte after and the pad byte on the second.
constexpr AdditionSites sites_in_order(CallSite end, CallSite after, CallSite pad) {
    return {end, pad, after};
}
constexpr AdditionSites addition_sites = sites_in_order(
                                        body_end(),
             next_byte(), pad_byte());
std::int64_t next_position(ReportSession& s, HeldLines& held, const Chunk& c, std::int64_t at) {
    try { return next_chunk_position(at, c.header.length.value(), s.largest_position(), addition_sites); } catch (const RunTimeError& e) { if (e.number != error::overflow || reach(s, held, c, at) < 0) throw; }  // taken where it is raised: the walk's loop keeps its cost
    return next_chunk_position(at, c.header.length.value(), s.largest_position(), addition_sites); }
// The opening lines; the RIFF header is read before them.
void print_opening_lines(ReportSession& s, const RiffHeader& riff) {
    s.put_blank_lines(2);
    auto title = s.put("Vornelix V1.00");
    title.end();
    auto line = s.put("RIFF data = ");
    line.put(field_text(riff.signature));
    line.put(", Length =");
    line.put(riff.length.value());
    line.put(", Chunk = ");
    line.put(field_text(riff.form_type));
    line.end();
}

Chunk read_chunk(ReportSession& s, HeldLines& held) {
    Chunk chunk;  // every member set below: a read fills its whole field
    chunk.header_offset = s.offset(held, chunk_start_site);
    s.read_bytes(held, &chunk.header, sizeof chunk.header, header_site);
    const std::int32_t length = chunk.header.length.value();

    auto& line = s.put(held, chunk_line_id, chunk_line_site);
    line.put(field_text(chunk.header.id));
    line.put(chunk_line_length);
    line.put(length);
    line.end_and_hold();
    const std::int64_t body_offset = s.offset(held, header_end_site);
    chunk.next_position = next_position(s, held, chunk, body_offset);
    return chunk;
}

// After the seek past a chunk: whether it ended the walk (last, or a step back).
bool walk_stops_after(ReportSession& s, HeldLines& held, const Chunk& chunk, WalkNext next) {
    const bool last = next == WalkNext::last_chunk;
    if (!last && !steps_back(s.offset(held, next_chunk_site), chunk.header_offset))
        return false;

    return true;
}
}  // namespace

void chunk_walk(ReportSession& s, const FileName& name, const FileOpener& open, int output_fd) {
    RiffHeader riff;
    s.open(name, open);
    if (s.file_is_output(output_fd)) throw ProgramEnd{EndingReason::input_is_output};
    s.read_bytes(&riff, sizeof riff);
    print_opening_lines(s, riff);

    for (auto held = s.hold_lines(); !s.at_end();) {  // the place held from chunk to chunk
        s.end_line(held, blank_line_site);
        const Chunk chunk = read_chunk(s, held);
        const DispatchRow& row = row_for(dispatch_table, any_other_id, chunk.header.id);
        const WalkNext next = report_chunk(s, held, row, chunk);
        if (next == WalkNext::read_on) continue;
        s.seek_to_position(held, chunk.next_position, row.site);
        if (walk_stops_after(s, held, chunk, next)) break;
    }

    s.close();
    auto complete = s.put("Task complete.");
    complete.end();
    auto suggestion = s.put("Suggested use VORNELIX filename.AVI > filename.HDR");
    suggestion.end();
}

}  // namespace vornelix
