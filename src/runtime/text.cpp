/*
 * Gives the first byte of a text as a number from 0 to 255, and raises illegal_function_call for
 * an empty text.
 */
#include "runtime/text.hpp"

#include "runtime/run_time_error.hpp"

namespace vornelix {

int char_code(Text text) {
    if (text.empty()) raise_error(error::illegal_function_call);
    // Through unsigned char: where char is signed, byte 0xE9 would otherwise give -23, not 233.
    return static_cast<unsigned char>(text.front());
}

}  // namespace vornelix
