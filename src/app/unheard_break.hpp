// A second break while the first is still unheard ends the process at once:
// the report is held in a call that no wait covers (a printer that takes
// nothing, a file system that does not answer), and the user has asked twice.
#pragma once

#include "app/process_keyboard.hpp"

namespace vornelix {

// From here on, a break signal that comes while an earlier break is pending
// interrupts the main thread, which hands the terminal back and exits with
// the break's status, writing nothing more. Call once, from the main thread,
// before the report starts.
void end_at_once_on_unheard_break(ProcessKeyboard& keyboard);

}  // namespace vornelix
