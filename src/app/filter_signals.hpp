// The filters (--json, --check) end at once on a break or a termination:
// the last output is left incomplete, and they hold no terminal mode to
// hand back.
#pragma once

namespace vornelix {

void end_at_once_on_break_signals();

}  // namespace vornelix
