// A LIST: its type is printed and the walk carries on inside it, with the
// header that follows the type.
#include "report/reporters.hpp"

namespace vornelix {

WalkNext report_list(ReportSession& s, const Chunk&) {
    FourCC list_type;
    s.read_bytes(&list_type, sizeof list_type);
    s.put_text("CHUNK type = ");
    s.put_line(field_text(list_type));
    return WalkNext::read_on;
}

}  // namespace vornelix
