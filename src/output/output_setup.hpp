// What the program finds at start: whether standard output is the terminal,
// and how wide the screen is.
#pragma once

namespace vornelix {

struct OutputSetup {
    bool output_redirected;
    int line_width;  // W: of the first terminal found, 80 where there is none
};

OutputSetup detect_output_setup();

}  // namespace vornelix
