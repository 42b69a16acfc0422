// The keys and signals of the process: its one signal source, the terminal's
// modes, and the watch thread that reads both while the report runs.
#pragma once

#include "keys/keyboard_watch.hpp"
#include "keys/signal_source.hpp"
#include "keys/terminal_modes.hpp"

namespace vornelix {

struct ProcessKeyboard {
    // Throws std::system_error when a descriptor or the thread cannot be made.
    // terminal_is_shared: another process of the job may use the terminal
    // (see may_take_terminal()).
    explicit ProcessKeyboard(bool terminal_is_shared)
        : terminal(!terminal_is_shared), watch(signals, terminal) {}

    // The ending: the watch stops and the terminal gets back its settings.
    // What was typed during the run and not yet read is used up with the
    // rest: nothing the run was given reaches the shell.
    void hand_back() {
        watch.stop();
        terminal.discard_typed_keys();
        terminal.restore();
    }

    SignalSource signals;
    TerminalModes terminal;
    KeyboardWatch watch;
};

}  // namespace vornelix
