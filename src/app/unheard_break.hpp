// A second break while the first is still unheard ends the process at once:
// the report may be held in a call that no wait covers (a printer that takes
// nothing, a file system that does not answer), and the user has asked twice.
#pragma once

#include "app/process_keyboard.hpp"

namespace vornelix {

// From here on, a break signal that comes while an earlier break is pending
// hands the terminal back and ends the process with the break's status,
// writing nothing more. The watch only tells; this is where the process is
// ended, from the watch's own thread, since the main thread may be held in
// the system and only the end of the whole process frees it. Call once,
// before the report starts.
void end_at_once_on_unheard_break(ProcessKeyboard& keyboard);

}  // namespace vornelix
