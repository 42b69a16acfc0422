// The findings of the file a document is written of, from the findings walk
// in a thread beside the document's own walk: over its own reads of the same
// regular file, or over a copy of the bytes the document's walk reads of a
// stream or a device, so that a pipe gives the document its file gives.
#pragma once

#include <memory>

#include "avi/fed_reader.hpp"
#include "avi/findings_beside.hpp"
#include "input/walk_reader.hpp"
#include "json/document_warnings.hpp"
#include "json/json_writer.hpp"

namespace vornelix {

class DocumentFindings {
public:
    // Starts the walk beside `file`'s; a run-time error when the file cannot
    // be opened again or no thread can be had.
    explicit DocumentFindings(WalkReader& file);
    DocumentFindings(const DocumentFindings&) = delete;
    DocumentFindings& operator=(const DocumentFindings&) = delete;
    ~DocumentFindings();

    // After the document's walk: a stream is read to its end for the walk
    // beside, which is then waited for; the run-time error that ended it,
    // 0 when it read the file whole.
    int finish(bool read_whole);

    // "warnings" (the findings in offset order and the document's own notes),
    // "warnings_not_listed", "streams" and "verdict".
    void write(JsonWriter& json, const DocumentWarnings& notes) const;

private:
    WalkReader& file_;
    FedReader* fed_ = nullptr;  // the copy of a stream's bytes, owned by the walk beside
    std::unique_ptr<FindingsBeside> beside_;
    bool finished_ = false;
};

// The members without findings, for a file that could not be opened.
void write_no_findings(JsonWriter& json, const DocumentWarnings& notes);

}  // namespace vornelix
