// After a run-time error or a break on the console: the prompt, and the wait
// for one key before the program hands the terminal back.
#pragma once

#include "runtime/keyboard_watch.hpp"
#include "runtime/report_output.hpp"

namespace vornelix {

void key_prompt(ReportOutput& out, KeyboardWatch& keyboard);

}  // namespace vornelix
