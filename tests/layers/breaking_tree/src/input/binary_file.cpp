#include "input/binary_file.hpp"
#include "core/text.hpp"
#include "output/byte_sink.hpp"
