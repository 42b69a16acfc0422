// After a run-time error or a break on the console: the prompt, and the wait
// for one key before the program hands the terminal back.
#pragma once

#include "runtime/keyboard_watch.hpp"
#include "runtime/report_output.hpp"

namespace vornelix {

// Only where a key can answer it: standard input and standard output are the
// controlling terminal and the program is in its foreground. Under `su -c`,
// in a background job or with either stream redirected, no prompt is shown.
bool key_prompt_can_wait();

void key_prompt(ReportOutput& out, KeyboardWatch& keyboard);

}  // namespace vornelix
