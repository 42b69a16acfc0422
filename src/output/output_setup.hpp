// What the program finds at start: whether standard output is the terminal,
// and how wide the screen is, or, for a redirected report, what COLUMNS says.
#pragma once

namespace vornelix {

struct OutputSetup {
    bool output_redirected;
    int line_width;  // W: of the first terminal found, 80 where there is none
};

// W of a redirected report, when COLUMNS holds a whole number from 1 to
// largest_columns_width: that number; otherwise the first terminal's width,
// or 80. On the console, the terminal's width.
OutputSetup detect_output_setup();

inline constexpr int largest_columns_width = 1000;
// The width COLUMNS sets: its whole number from 1 to largest_columns_width,
// digits only; 0 for none (unset, empty, anything else).
int columns_width(const char* columns);

}  // namespace vornelix
