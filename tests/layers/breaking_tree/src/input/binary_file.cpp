#include "input/binary_file.hpp"
#include "core/file_fields.hpp"
#include "output/byte_sink.hpp"
