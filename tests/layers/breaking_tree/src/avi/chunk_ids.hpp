// Keeps the layers: its own layer and core; breaks them: the output beside it.
#include "avi/fourcc.hpp"
#include "core/file_fields.hpp"
#include "output/label.hpp"
