/*
 * Writes a start-up error to standard output piece by piece, and narrows host errors to two error
 * numbers.
 */
#include "app/start_up_failure.hpp"

#include <unistd.h>

#include "app/standard_error.hpp"
#include "core/host_errors.hpp"
#include "core/run_time_error.hpp"

namespace vornelix {

int start_up_failure(int number) {
    write_quietly(STDOUT_FILENO, "\r\n");
    write_quietly(STDOUT_FILENO, error_text(number));
    write_quietly(STDOUT_FILENO, "\r\n");
    return number;
}

int start_up_error(int host_error) {
    const int number = run_time_error_for(HostOperation::open_file, host_error);
    // ENOENT, for one, maps to file_not_found and so becomes out_of_memory here.
    return number == error::too_many_files ? number : error::out_of_memory;
}

}  // namespace vornelix
