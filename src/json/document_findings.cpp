/*
 * Runs a second walk beside the document's to gather findings, then writes them as the closing
 * members of the JSON. The constructor picks where that walk gets its bytes: a reopened regular
 * file, or a FedReader filled by the tap on the document's own reads. finish() ends the copying
 * and waits for the walk, so it has to come before write(), which reads the walk's results.
 * write_no_findings() writes the notes alone, with null for the streams and the verdict.
 */
#include "json/document_findings.hpp"

#include <cerrno>
#include <limits>
#include <system_error>

#include "avi/codec_names.hpp"
#include "avi/finding_codes.hpp"
#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"
#include "input/open_binary.hpp"

namespace vornelix {

namespace {

// The findings walk's own reads of a regular file, read at offsets, so
// neither walk moves the other's.
std::unique_ptr<HeaderReader> reader_beside(WalkReader& file, FedReader*& fed) {
    // `fed` is left as it was on this path; its null later tells the constructor and finish() that
    // there is no copy to feed or end.
    if (file.kind() == InputKind::regular_file) {
        ByteWindow own = open_regular_file_again(file.descriptor());
        if (!own.is_open()) raise_error(run_time_error_for(HostOperation::open_file, errno));
        return std::make_unique<HeaderReaderOf<WalkReader>>(std::make_unique<WalkReader>(std::move(own)));
    }
    // The plain pointer is kept before ownership leaves with the return, so it is valid only as
    // long as the reader lives.
    auto copy = std::make_unique<FedReader>();
    fed = copy.get();
    return copy;
}

// Null stands for a code that was not found; a known code of four zero bytes is still written as a
// string.
void write_fourcc_or_null(JsonWriter& json, const FourCC& code, bool known) {
    if (known)
        json.byte_string(field_text(code));
    else
        json.null();
}

void write_text_or_null(JsonWriter& json, std::string_view text) {
    if (text.empty())
        json.null();
    else
        json.byte_string(text);
}

// Milliseconds of `units` of dwScale/dwRate seconds, rounded; null without a rate.
void write_duration(JsonWriter& json, const StreamSummary& stream, std::uint64_t units) {
    // A zero scale gives null too, not a duration of 0.
    if (stream.rate == 0 || stream.scale == 0) return json.null();
    const std::uint64_t num = units * stream.scale;
    // Whole seconds and the remainder are converted apart, so the full product is not multiplied
    // by 1000; half the rate rounds to nearest. With 100 units, scale 1001 and rate 30000, num is
    // 100100: 3 seconds give 3000, the remainder 10100 gives 337, together 3337.
    json.number(num / stream.rate * 1000 + (num % stream.rate * 1000 + stream.rate / 2) / stream.rate);
}

void write_stream(JsonWriter& json, const StreamSummary& stream) {
    json.begin_object();
    json.key("type");
    write_fourcc_or_null(json, stream.type, stream.has_strh);
    json.key("handler");
    write_fourcc_or_null(json, stream.handler, stream.has_strh);
    std::string_view name;
    if (stream.is_video()) {
        json.key("fourcc");
        write_fourcc_or_null(json, stream.compression, stream.has_format);
        if (stream.has_format) name = video_codec_name(stream.compression);
        // The handler is tried when there is no format or its compression has no known name; audio
        // has no such second source.
        if (name.empty()) name = video_codec_name(stream.handler);
    } else if (stream.is_audio()) {
        json.key("format_tag");
        if (stream.has_format)
            json.number(stream.format_tag);
        else
            json.null();
        if (stream.has_format) name = audio_codec_name(stream.format_tag);
    }
    json.key("codec_name");
    write_text_or_null(json, name);
    json.key("rate");
    json.number(stream.rate);
    json.key("scale");
    json.number(stream.scale);
    json.key("length_declared");
    json.number(stream.length);
    json.key("length_counted");
    json.number(stream.counted_length());
    json.key("chunks");
    json.number(stream.chunks);
    json.key("bytes");
    json.number(stream.bytes);
    if (stream.is_video()) {
        json.key("frames");
        json.number(stream.frames);
        json.key("key_frames");
        json.number(stream.key_frames());
    }
    json.key("duration_declared_ms");
    write_duration(json, stream, stream.length);
    json.key("duration_counted_ms");
    write_duration(json, stream, stream.counted_length());
    json.end_object();
}

void write_finding(JsonWriter& json, const Finding& finding) {
    json.begin_object();
    json.key("offset");
    json.number(finding.offset);
    json.key("message");
    json.text(finding.text);
    json.key("code");
    json.byte_string(name_of(finding.code));
    json.key("severity");
    json.byte_string(name_of(severity_of(finding.code)));
    json.key("count");
    json.number(finding.count);
    // The member is left out when zero, so a reader of the JSON has to treat it as optional.
    if (finding.bytes > 0) {
        json.key("bytes");
        json.number(finding.bytes);
    }
    json.end_object();
}

// The findings and the document's own notes, merged in offset order.
void write_warnings(JsonWriter& json, const FileFindings* findings, const DocumentWarnings& notes) {
    json.key("warnings");
    json.begin_array();
    const std::vector<Finding> found = findings ? findings->in_offset_order() : std::vector<Finding>{};
    auto next = found.begin();
    for (const DocumentWarnings::Warning& note : notes.held()) {
        // Findings at the note's own offset go before it: with findings at 10 and 50 and a note at
        // 50, both findings come first. The merge relies on the notes being in offset order
        // already.
        for (; next != found.end() && next->offset <= note.offset; ++next) write_finding(json, *next);
        notes.write_one(json, note);
    }
    for (; next != found.end(); ++next) write_finding(json, *next);
    json.end_array();
    const std::uint64_t not_listed = (findings ? findings->not_listed() : 0) + notes.not_listed();
    if (not_listed > 0) {
        json.key("warnings_not_listed");
        json.number(not_listed);
    }
}

}  // namespace

DocumentFindings::DocumentFindings(WalkReader& file) : file_(file) {
    std::unique_ptr<HeaderReader> reader = reader_beside(file, fed_);
    try {
        // The document's texts are the same in every locale.
        beside_ = std::make_unique<FindingsBeside>(std::move(reader), false);
    } catch (const std::system_error&) {
        fed_ = nullptr;
        raise_error(error::out_of_memory);
    }
    // The tap is set only once the walk beside has started, and before the document's walk reads
    // through `file_`.
    if (fed_) file_.copy_reads_to(fed_);
}

DocumentFindings::~DocumentFindings() {
    if (!finished_) {
        try {
            // Reached when finish() was not called, as when an error unwinds: the thread is still
            // waited for, but the rest of a stream is not read. A destructor must not throw, so
            // failures are dropped.
            finish(false);
        } catch (...) {
        }
    }
}

int DocumentFindings::finish(bool read_whole) {
    // Set first, so that the destructor does not run this again if a later step throws.
    finished_ = true;
    int failed = 0;
    if (fed_) {
        // What the document's walk left of a stream, read for the walk beside.
        if (read_whole) {
            try {
                // The count is 2^63 - 1, the most a signed 64-bit offset can hold, so the skip
                // stops at the end of the input.
                file_.skip(std::numeric_limits<std::uint64_t>::max() / 2);
            } catch (const RunTimeError& failure) {
                failed = failure.number;
            }
        }
        // A failed read still comes through here: the tap is removed and the copy ended before the
        // wait, since the walk beside reads from that copy.
        file_.copy_reads_to(nullptr);
        fed_->finish();
    }
    const int walk_failed = beside_->wait();
    return failed != 0 ? failed : walk_failed;
}

void DocumentFindings::write(JsonWriter& json, const DocumentWarnings& notes) const {
    const FileCheck& check = beside_->check();
    write_warnings(json, &check.findings, notes);
    json.key("streams");
    json.begin_array();
    for (const StreamSummary& stream : check.streams) write_stream(json, stream);
    json.end_array();
    json.key("verdict");
    json.byte_string(check.findings.sound() ? "sound" : "defects");
}

void write_no_findings(JsonWriter& json, const DocumentWarnings& notes) {
    write_warnings(json, nullptr, notes);
    json.key("streams");
    json.null();
    json.key("verdict");
    json.null();
}

}  // namespace vornelix
