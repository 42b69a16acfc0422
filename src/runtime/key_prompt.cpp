#include "runtime/key_prompt.hpp"

#include <chrono>
#include <thread>

namespace vornelix {

void key_prompt(ReportOutput& out, KeyboardWatch& keyboard) {
    out.write_system("\r\nHit any key to return to system");
    out.flush();
    // A moment for the hand to leave the key that ended the run: what is
    // typed until then does not count.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    keyboard.wait_for_key();
    out.write_system("\r\n");
    out.flush();
}

}  // namespace vornelix
