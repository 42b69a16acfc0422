// A LIST: its type is printed and the walk carries on inside it, with the
// header that follows the type.
#include "report/reporters.hpp"

namespace vornelix {

WalkNext report_list(ReportSession& s, const Chunk&) {
    FourCC list_type;
    s.read_bytes(&list_type, sizeof list_type);
    auto line = s.put("CHUNK type = ");
    line.put(field_text(list_type));
    line.end();
    return WalkNext::read_on;
}

}  // namespace vornelix
