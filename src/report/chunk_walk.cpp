#include "report/chunk_walk.hpp"

#include "report/reporters.hpp"
#include "runtime/ending.hpp"
#include "runtime/run_time_error.hpp"

namespace vornelix {

namespace {

using Reporter = WalkNext (*)(ReportSession&);

struct DispatchRow {
    Text id;
    Reporter report;
};

// Matched in this order, exactly (case counts); any other id is report_other's.
constexpr DispatchRow dispatch_table[] = {
    {"LIST", report_list},
    {"avih", report_avih},
    {"strh", report_strh},
    {"strf", report_strf},
    {"00db", report_frame_data},
    {"01db", report_frame_data},
    {"00pc", report_palette_change},
    {"01pc", report_palette_change},
    {"idx1", report_index},
    {"JUNK", report_junk},
};

Reporter reporter_for(Text chunk_id) {
    for (const DispatchRow& row : dispatch_table)
        if (text_equals(chunk_id, row.id)) return row.report;
    return report_other;
}

void print_opening_lines(ReportSession& s, const RiffHeader& riff) {
    s.check_break();
    s.out.put_line("");
    s.out.put_line("");
    s.check_break();
    s.out.put_line("Vornelix V1.00");
    s.check_break();
    s.out.put_text("RIFF data = ");
    s.out.put_text(field_text(riff.signature));
    s.out.put_text(", Length =");
    s.out.put_long(riff.length.value());
    s.out.put_text(", Chunk = ");
    s.out.put_line(field_text(riff.form_type));
}

// The byte after the body, and after the pad byte that follows a body of odd
// length.
std::int32_t next_chunk_position(std::int32_t position, std::int32_t length) {
    const std::int32_t end_of_body = checked_add(position, length);
    return checked_add(checked_add(end_of_body, length & 1), 1);
}

}  // namespace

void chunk_walk(ReportSession& s, const FileName& name, const FileOpener& open) {
    s.check_break();
    s.file = open(name, CallSite::current(), s.keys);
    s.check_break();
    RiffHeader riff;
    s.file.read_bytes(&riff, sizeof riff);
    print_opening_lines(s, riff);

    for (;;) {
        s.check_break();
        if (s.file.at_end()) break;
        s.check_break();
        s.out.put_line("");
        s.check_break();
        s.header_start = s.file.position();
        s.file.read_bytes(&s.header, sizeof s.header);
        s.check_break();
        s.out.put_text("CHUNK sig = ");
        s.out.put_text(field_text(s.header.id));
        s.out.put_text(", length = ");
        s.out.put_long(s.header.length.value(), LineEnd::end_line);
        s.check_break();
        s.next_chunk_pos = next_chunk_position(s.file.position(), s.header.length.value());
        s.check_break();
        if (reporter_for(field_text(s.header.id))(s) == WalkNext::stop) break;
    }

    s.check_break();
    s.file.close();
    s.check_break();
    s.out.put_line("Task complete.");
    s.check_break();
    s.out.put_line("Suggested use VORNELIX filename.AVI > filename.HDR");
    end_program();
}

WalkNext seek_next_chunk(ReportSession& s, CallSite where) {
    s.check_break();
    s.file.seek(s.next_chunk_pos, where);
    return s.file.position() <= s.header_start ? WalkNext::stop : WalkNext::go_on;
}

WalkNext report_list(ReportSession& s) {
    s.check_break();
    FourCC list_type;
    s.file.read_bytes(&list_type, sizeof list_type);
    s.check_break();
    s.out.put_text("CHUNK type = ");
    s.out.put_line(field_text(list_type));
    return WalkNext::go_on;
}

WalkNext report_other(ReportSession& s) {
    s.check_break();
    s.out.put_line("Unknown CHUNK type");
    if (seek_next_chunk(s) == WalkNext::stop) return WalkNext::stop;
    // A negative length, or the all-zero header read past the end of the file
    // (or zero filler), ends the walk; any other empty chunk, such as a dropped
    // frame, is stepped over.
    s.check_break();
    const std::int32_t length = s.header.length.value();
    const bool zero_id = text_equals(field_text(s.header.id), Text("\0\0\0\0", 4));
    return length < 0 || (length == 0 && zero_id) ? WalkNext::stop : WalkNext::go_on;
}

}  // namespace vornelix
