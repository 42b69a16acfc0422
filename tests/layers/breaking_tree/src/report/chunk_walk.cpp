#include "app/key_prompt.hpp"
#include "input/binary_file.hpp"
#include "keys/break_watch.hpp"
