#include "app/unheard_break.hpp"

#include <unistd.h>

#include "core/ending.hpp"
#include "core/room_past_end.hpp"

namespace vornelix {

namespace {

TerminalModes* terminal_to_restore = nullptr;

// On the watch thread, which takes the terminal only between its own steps:
// once this runs, nothing takes it again.
void end_process() {
    if (terminal_to_restore) terminal_to_restore->restore();
    give_back_room_past_end();
    ::_exit(exit_status({EndingReason::user_break}));
}

}  // namespace

void end_at_once_on_unheard_break(ProcessKeyboard& keyboard) {
    terminal_to_restore = &keyboard.terminal;
    keyboard.watch.on_unheard_break(end_process);
}

}  // namespace vornelix
