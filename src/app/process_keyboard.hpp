// The keys and signals of the process: its one signal source, the terminal's
// modes, and the watch thread that reads both while the report runs.
#pragma once

#include "keys/keyboard_watch.hpp"
#include "keys/signal_source.hpp"
#include "keys/terminal_modes.hpp"

namespace vornelix {

struct ProcessKeyboard {
    // Throws std::system_error when a descriptor or the thread cannot be made.
    // terminal_is_shared: another process of the job may use the terminal,
    // or the file read is the terminal (see may_take_terminal()).
    explicit ProcessKeyboard(bool terminal_is_shared)
        : terminal(!terminal_is_shared), watch(signals, terminal) {}

    // The ending: the watch stops, the terminal gets back its settings and
    // the keys typed ahead that the program did not use.
    void hand_back() {
        watch.stop();
        terminal.restore();
        terminal.hand_on_keys(watch.unused_keys());
    }

    SignalSource signals;
    TerminalModes terminal;
    KeyboardWatch watch;
};

}  // namespace vornelix
