#include "app/key_prompt.hpp"

#include <chrono>
#include <thread>
#include <unistd.h>

#include "app/prompt_wait.hpp"

namespace vornelix {

namespace {

// The descriptor is this session's controlling terminal (the only one whose
// foreground group the system tells), and the program is in its foreground:
// a key typed there reaches the program.
bool reaches_keys_of_foreground(int fd) {
    return ::isatty(fd) && ::tcgetpgrp(fd) == ::getpgrp();
}

}  // namespace

bool key_prompt_can_wait() {
    return reaches_keys_of_foreground(STDIN_FILENO) && reaches_keys_of_foreground(STDOUT_FILENO);
}

void key_prompt(ReportSession& session, ProcessKeyboard& keyboard) {
    session.output().write_system("\r\nHit any key to return to system");
    session.flush_before_wait();
    // A moment for the hand to leave the key that ended the run: what is
    // typed until then does not count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keyboard.watch.stop();
    // A break that came in that moment was read by the watch: it ends the
    // wait as a break signal in the wait does.
    if (!keyboard.watch.requests().break_pending())
        wait_for_key(keyboard.signals, keyboard.terminal);
    session.output().write_system("\r\n");
    session.flush_before_wait();
}

}  // namespace vornelix
