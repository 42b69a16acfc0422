// Keeps the layers: its own layer and those below; breaks them: the report.
#include "json/json_writer.hpp"
#include "avi/chunk_header.hpp"
#include "input/walk_reader.hpp"
#include "output/byte_sink.hpp"
#include "report/report_session.hpp"
