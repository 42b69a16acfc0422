#include "app/unheard_break.hpp"

#include <csignal>
#include <pthread.h>
#include <unistd.h>

#include "core/ending.hpp"

namespace vornelix {

namespace {

// What the handler needs, set before it can run.
TerminalModes* terminal_to_restore = nullptr;
pthread_t main_thread;

int interrupt_signal() { return SIGRTMIN; }

// Runs in the main thread, wherever it is held. Only the watch thread's own
// interrupt counts: the same signal from elsewhere is passed over.
extern "C" void end_process(int, siginfo_t* info, void*) {
    if (info->si_code != SI_TKILL || info->si_pid != ::getpid()) return;
    if (terminal_to_restore) terminal_to_restore->restore();
    ::_exit(exit_status({EndingReason::user_break}));
}

}  // namespace

void end_at_once_on_unheard_break(ProcessKeyboard& keyboard) {
    terminal_to_restore = &keyboard.terminal;
    main_thread = ::pthread_self();
    struct sigaction action {};
    action.sa_sigaction = end_process;
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    ::sigaction(interrupt_signal(), &action, nullptr);
    keyboard.watch.on_unheard_break([] { ::pthread_kill(main_thread, interrupt_signal()); });
}

}  // namespace vornelix
