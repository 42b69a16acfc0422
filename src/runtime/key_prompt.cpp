#include "runtime/key_prompt.hpp"

#include <chrono>
#include <thread>
#include <unistd.h>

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

void key_prompt(ReportOutput& out, KeyboardWatch& keyboard) {
    out.write_system("\r\nHit any key to return to system");
    out.flush_quietly();
    // A moment for the hand to leave the key that ended the run: what is
    // typed until then does not count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keyboard.wait_for_key();
    out.write_system("\r\n");
    out.flush_quietly();
}

}  // namespace vornelix
