#include "report/chunk_walk.hpp"

#include <algorithm>
#include <cstdint>

#include "core/ending.hpp"
#include "core/run_time_error.hpp"
#include "output/redirected_bytes.hpp"
#include "report/chunk_position.hpp"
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

// Every id and note of the table passes the byte table as it is: the lines of
// the chunks that make up the bulk of a file go whole into the output buffer.
constexpr bool code_is_ordinary(std::uint32_t code) {
    const char bytes[] = {static_cast<char>(code), static_cast<char>(code >> 8),
                          static_cast<char>(code >> 16), static_cast<char>(code >> 24)};
    return redirected_bytes::all_ordinary_bytes(Text(bytes, sizeof bytes));
}
static_assert(std::ranges::all_of(dispatch_table, [](const DispatchRow& row) {
    return code_is_ordinary(row.id) && row.note.ordinary();
}));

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

const DispatchRow& row_for(const FourCC& chunk_id) {
    const std::uint32_t id = code_word(chunk_id);
    for (const DispatchRow& row : dispatch_table)
        if (id == row.id) return row;
    return any_other_id;
}

WalkNext report_chunk(ReportSession& s, HeldLines& held, const DispatchRow& row, const Chunk& c) {
    if (row.report) return held.line.given_back([&] { return row.report(s, c); });
    auto& line = s.put(held, row.note, row.site);
    line.end_and_hold(row.site);
    return WalkNext::next_chunk;
}

}  // namespace

// The rule's additions one by one (report/chunk_position.hpp), beside the
// walk whose steps they are: an overflow is located at the addition that
// passes the largest position.
std::int64_t next_chunk_position_by_additions(std::int64_t body_offset, std::int32_t length,
                                              std::int64_t largest) {
    const std::int64_t end_of_body = checked_add(body_offset, length, largest);
    return checked_add(checked_add(end_of_body, length & 1, largest), 1, largest);
}

namespace {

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
    s.findings().header_read({chunk.header_offset, chunk.header.id, length}, sizeof chunk.header);
    auto& line = s.put(held, chunk_line_id, chunk_line_site);
    line.put(field_text(chunk.header.id));
    line.put(chunk_line_length);
    line.put(length);
    line.end_and_hold();
    const std::int64_t body_offset = s.offset(held, header_end_site);
    try {
        chunk.next_position = next_chunk_position(body_offset, length, s.largest_position());
    } catch (const RunTimeError& failure) {
        // A stream is read as the file it carries: its Overflow stands only
        // if it ends before it gives a byte past a LONG's reach.
        if (failure.number != error::overflow || !s.may_reach_past_long()) throw;
        const DispatchRow& row = row_for(chunk.header.id);
        const bool body_read = row.report != nullptr && row.report != report_other;
        if (!s.reaches_past_long(held, body_read, header_end_site)) throw;
        chunk.next_position = next_chunk_position(body_offset, length, s.largest_position());
    }
    return chunk;
}

// After the seek past a chunk: whether it ended the walk (last, or a step back), told to findings.
bool walk_stops_after(ReportSession& s, HeldLines& held, const Chunk& chunk, WalkNext next) {
    const bool last = next == WalkNext::last_chunk;
    if (!last && !steps_back(s.offset(held, next_chunk_site), chunk.header_offset))
        return false;
    s.findings().walk_stopped({chunk.header_offset, chunk.header.id, chunk.header.length.value()});
    return true;
}

}  // namespace

void chunk_walk(ReportSession& s, const FileName& name, const FileOpener& open, int output_fd) {
    s.open(name, open);
    if (s.file_is_output(output_fd)) throw ProgramEnd{EndingReason::input_is_output};
    RiffHeader riff;
    s.read_bytes(&riff, sizeof riff);
    print_opening_lines(s, riff);
    s.findings().header_read({0, riff.signature, riff.length.value()}, sizeof riff);
    for (auto held = s.hold_lines(); !s.at_end();) {  // the place held from chunk to chunk
        s.end_line(held, blank_line_site);
        const Chunk chunk = read_chunk(s, held);
        const DispatchRow& row = row_for(chunk.header.id);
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
