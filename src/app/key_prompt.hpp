// After a run-time error or a break on the console: the prompt, and the wait
// for one key before the program hands the terminal back.
#pragma once

#include "app/process_keyboard.hpp"
#include "report/report_session.hpp"

namespace vornelix {

// Only where a key can answer it: standard input and standard output are the
// controlling terminal and the program is in its foreground. Under `su -c`,
// in a background job or with either stream redirected, no prompt is shown.
bool key_prompt_can_wait();

// The watch stops first: the key is the prompt's. A key, a hang-up or a
// break signal ends the wait, also a break that comes in the moment before
// it; the ending keeps its status.
void key_prompt(ReportSession& session, ProcessKeyboard& keyboard);

}  // namespace vornelix
