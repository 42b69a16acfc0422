#include "json/json_document.hpp"

#include <memory>
#include <optional>
#include <new>

#include "core/run_time_error.hpp"
#include "input/open_binary.hpp"
#include "input/walk_reader.hpp"
#include "json/chunk_tree.hpp"
#include "json/document_findings.hpp"
#include "json/document_warnings.hpp"
#include "json/json_writer.hpp"

namespace vornelix {

DocumentEnd write_json_document(const std::string& path, OutputBuffer& out, int output_fd) {
    DocumentEnd end{true, 0};
    std::optional<WalkReader> file;
    try {
        file.emplace(open_input(path, nullptr, CallSite::current()));
    } catch (const RunTimeError& failure) {
        end = {false, failure.number};
    } catch (const std::bad_alloc&) {
        end = {false, error::out_of_memory};
    }
    if (file && file->is_output_file(output_fd)) return {false, 0, true};

    JsonWriter json(out);
    DocumentWarnings warnings;
    json.begin_object();
    json.key("format");
    json.byte_string(json_format_version);
    json.key("file");
    json.text(path);
    std::unique_ptr<DocumentFindings> findings;
    std::uint64_t size = 0;
    try {
        if (file) {
            findings = std::make_unique<DocumentFindings>(*file);
            walk_chunks(*file, json, warnings);
            size = file->position();
        }
    } catch (const RunTimeError& failure) {
        end = {false, failure.number};
    } catch (const std::bad_alloc&) {
        end = {false, error::out_of_memory};
    }
    // The findings of a file read whole; a read that failed beside fails the document.
    if (findings) {
        const int failed = findings->finish(end.read_whole);
        if (end.read_whole && failed != 0) end = {false, failed};
    }
    // What a failed read left open closes; the document stays whole JSON.
    json.close_to(1);
    if (!file && end.read_whole == false && json.depth() == 1) {
        // Not opened: no chunk was read.
        json.key("chunks");
        json.begin_array();
        json.end_array();
    }
    if (findings && end.read_whole)
        findings->write(json, warnings);
    else
        write_no_findings(json, warnings);
    if (!end.read_whole) {
        json.key("error");
        json.begin_object();
        json.key("number");
        json.number(static_cast<std::uint64_t>(end.error_number));
        json.key("text");
        json.byte_string(error_text(end.error_number));
        json.end_object();
    }
    // The bytes the walk saw: the file's size once it was read to its end.
    json.key("size");
    if (file && end.read_whole)
        json.number(size);
    else
        json.null();
    json.end_object();
    json.end_line();
    return end;
}

}  // namespace vornelix
