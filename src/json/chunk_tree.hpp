// The walk of the JSON document: every chunk of the file in file order,
// nested as its RIFFs and LISTs nest it, each with its 0-based offset, from
// the first byte to the last, never backwards.
#pragma once

#include "input/walk_reader.hpp"
#include "json/document_warnings.hpp"
#include "json/json_writer.hpp"

namespace vornelix {

// Lists nested deeper than this are given by their header and not entered.
inline constexpr std::size_t deepest_list = 64;

// Writes the members "chunks": [...] into the open document object. The
// open lists are the walk's own stack, bounded by deepest_list, so no file
// can exhaust the machine's. A run-time error of a read unwinds out of it;
// the caller closes what is open.
void walk_chunks(WalkReader& file, JsonWriter& json, DocumentWarnings& warnings);

}  // namespace vornelix
