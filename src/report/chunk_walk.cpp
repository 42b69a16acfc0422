#include "report/chunk_walk.hpp"

#include <algorithm>
#include <cstring>

#include "core/run_time_error.hpp"
#include "output/line_run.hpp"
#include "output/redirected_writer.hpp"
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

// Every id and note of the table passes the byte table as it is: a noted
// chunk's lines are written in place without a look at their bytes.
constexpr bool code_is_ordinary(std::uint32_t code) {
    const char bytes[] = {static_cast<char>(code), static_cast<char>(code >> 8),
                          static_cast<char>(code >> 16), static_cast<char>(code >> 24)};
    return redirected_bytes::all_ordinary_bytes(Text(bytes, sizeof bytes));
}
static_assert(std::ranges::all_of(dispatch_table, [](const DispatchRow& row) {
    return code_is_ordinary(row.id) && row.note.ordinary();
}));

// The walk's own steps, each located at its own site whichever way it is
// taken: through the put and file operations, or in place.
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

// 1-based, the byte after the body and its pad byte; error 6 past `largest`.
std::int64_t next_chunk_position(std::int64_t body_offset, std::int32_t length,
                                 std::int64_t largest) {
    const std::int64_t end_of_body = checked_add(body_offset, length, largest);
    return checked_add(checked_add(end_of_body, length & 1, largest), 1, largest);
}

Chunk read_chunk(ReportSession& s) {
    Chunk chunk{};
    chunk.header_offset = s.position(chunk_start_site);
    s.read_bytes(&chunk.header, sizeof chunk.header, header_site);
    const std::int32_t length = chunk.header.length.value();
    s.findings().header_read({chunk.header_offset, chunk.header.id, length}, sizeof chunk.header);
    s.put_line_of(LabelItem{chunk_line_id, chunk_line_site}, TextItem{field_text(chunk.header.id)},
                  LabelItem{chunk_line_length}, NumberItem{length});
    chunk.next_position =
        next_chunk_position(s.position(header_end_site), length, s.largest_position());
    return chunk;
}

constexpr std::size_t longest_note = [] {
    std::size_t longest = 0;
    for (const DispatchRow& row : dispatch_table) longest = std::max(longest, row.note.text().size());
    return longest;
}();
constexpr std::size_t chunk_line_width = chunk_line_id.text().size() + sizeof(FourCC) +
                                         chunk_line_length.text().size() + LineRun::number_size;
// The most a noted chunk's lines take: the empty line, the chunk line and the note.
constexpr std::size_t noted_chunk_size =
    3 * LineRun::line_end_size + chunk_line_width + longest_note;

// The header of a chunk that is only noted (frame data, filler: the bulk of a
// large file) when it can be walked in place: it is held ready and its next
// position neither overflows nor falls at or before its start, so that no
// step of it can wait or fail and the walk goes on after it. Gives its
// dispatch row and next position, or null.
const DispatchRow* noted_in_place(ReportSession& s, ChunkHeader& header, std::int64_t& next) {
    const unsigned char* ahead = s.held_ahead(sizeof header);
    if (!ahead) return nullptr;
    std::memcpy(&header, ahead, sizeof header);
    const DispatchRow& row = row_for(header.id);
    if (row.report) return nullptr;
    const std::int64_t header_offset = s.position_in_run(chunk_start_site);
    const std::int32_t length = header.length.value();
    const std::int64_t after =
        header_offset + std::int64_t{sizeof header} + length + (length & 1) + 1;
    if (after > s.largest_position() || after - 1 <= header_offset) return nullptr;
    next = after;
    s.findings().header_read({header_offset, header.id, length}, sizeof header);
    return &row;
}

// Noted chunks one after another, walked in place for as long as each can be
// whole, with the same steps, in the same order and at the same sites as the
// walk's own, each beginning with its look at the requests.
void walk_noted_chunks_in_place(ReportSession& s) {
    LineRun run = s.begin_steps_in_place(noted_chunk_size, std::max(chunk_line_width, longest_note));
    if (!run) return;
    ChunkHeader header;
    std::int64_t next;
    while (run.room_left() >= noted_chunk_size) {
        const DispatchRow* row = noted_in_place(s, header, next);
        if (!row) break;
        run = s.run_step(run, blank_line_site);
        run.end_line();
        run = s.run_step(run, chunk_start_site);
        run = s.run_step(run, header_site);
        s.read_ahead_in_run(sizeof header);
        run = s.run_step(run, chunk_line_site);
        run.put(chunk_line_id);
        run.put(header.id);
        run.put(chunk_line_length);
        run.put_number(header.length.value());
        run.end_line();
        run = s.run_step(run, header_end_site);
        run = s.run_step(run, row->site);
        run.put(row->note);
        run.end_line();
        run = s.run_step(run, row->site);
        s.seek_in_run(next, row->site);
        run = s.run_step(run, next_chunk_site);
    }
    s.end_steps_in_place(run);
}

WalkNext report_chunk(ReportSession& s, const DispatchRow& row, const Chunk& chunk);
bool walk_stops_after(ReportSession& s, const Chunk& chunk, WalkNext next);

}  // namespace

void chunk_walk(ReportSession& s, const FileName& name, const FileOpener& open) {
    s.open(name, open);
    RiffHeader riff;
    s.read_bytes(&riff, sizeof riff);
    print_opening_lines(s, riff);
    s.findings().header_read({0, riff.signature, riff.length.value()}, sizeof riff);
    while (!s.at_end()) {
        walk_noted_chunks_in_place(s);
        s.put_line("", blank_line_site);
        const Chunk chunk = read_chunk(s);
        const DispatchRow& row = row_for(chunk.header.id);
        const WalkNext next = report_chunk(s, row, chunk);
        if (next == WalkNext::read_on) continue;
        s.seek(chunk.next_position, row.site);
        // After its seek: whether it ended the walk (a last chunk, or a step
        // back), told to the findings.
        if (walk_stops_after(s, chunk, next)) break;
    }

    s.close();
    s.put_line("Task complete.");
    s.put_line("Suggested use VORNELIX filename.AVI > filename.HDR");
}

namespace {

WalkNext report_chunk(ReportSession& s, const DispatchRow& row, const Chunk& chunk) {
    if (row.report) return row.report(s, chunk);
    s.put_line(row.note, row.site);
    return WalkNext::next_chunk;
}

// A seek that lands at or before the chunk's own header would walk the same
// bytes again for ever: the walk stops there instead, as after a last chunk.
bool walk_stops_after(ReportSession& s, const Chunk& chunk, WalkNext next) {
    if (next != WalkNext::last_chunk && s.position(next_chunk_site) > chunk.header_offset)
        return false;
    s.findings().walk_stopped({chunk.header_offset, chunk.header.id, chunk.header.length.value()});
    return true;
}

}  // namespace

}  // namespace vornelix
