// The run-time error of an open that failed: the host's error as the table
// gives it, and a missing file told apart from a missing directory on the
// way to it.
#pragma once

#include <string>

namespace vornelix {

int open_error(int host_error, const std::string& path);

}  // namespace vornelix
