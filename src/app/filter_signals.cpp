/*
 * Makes SIGINT and SIGTERM end the process from within the handler, with the status of a user
 * break.
 */
#include "app/filter_signals.hpp"

#include <csignal>
#include <unistd.h>

#include "core/ending.hpp"

namespace vornelix {

namespace {

// _exit is async-signal-safe and runs no destructors or exit handlers, so buffered output is
// dropped.
extern "C" void end_on_signal(int) { ::_exit(exit_status({EndingReason::user_break})); }

void end_at_once_on(int signal_number) {
    struct sigaction action {};
    action.sa_handler = end_on_signal;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal_number, &action, nullptr);
}

}  // namespace

void end_at_once_on_break_signals() {
    end_at_once_on(SIGINT);
    end_at_once_on(SIGTERM);
}

}  // namespace vornelix
