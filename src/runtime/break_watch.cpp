#include "runtime/break_watch.hpp"

namespace vornelix {

void BreakWatch::act_on_requests() {
    // No request source is installed yet: nothing to act on.
}

}  // namespace vornelix
