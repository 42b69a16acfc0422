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

enum class PromptEnd {
    answered,      // a key, a hang-up or a break signal ended the wait
    second_break,  // a break signal while a break request was still unheard
};

// The watch stops first: the key is the prompt's. After a second break the
// prompt's line end is not written: the user asked twice, and the process
// ends at once.
PromptEnd key_prompt(ReportSession& session, ProcessKeyboard& keyboard);

}  // namespace vornelix
