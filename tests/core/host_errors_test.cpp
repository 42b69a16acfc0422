/*
 * Pins the table that turns a failed system call into a run-time error number. The result depends
 * on the pair of operation and errno, not on the errno alone, so one errno stands in several rows
 * with different results. A change to the mapping in run_time_error_for needs its row changed here
 * as well.
 */
#include "core/host_errors.hpp"

#include <gtest/gtest.h>

#include <cerrno>

#include "core/run_time_error.hpp"

namespace vornelix {
namespace {

using Op = HostOperation;

// Each row: an errno met by one operation, and the run-time error it is.
TEST(HostErrors, EachOperationsErrnoAsItsRunTimeError) {
    // The operation is part of the key: EIO is device_io_error when reading a file,
    // path_file_access_error when closing one and device_fault when writing to the printer.
    struct Case {
        Op operation;
        int host_error;
        int error;
    };
    // Other pairs that differ only by operation: ENOSPC is out_of_paper on the printer but
    // disk_full on the output, and EAGAIN is permission_denied for a file but device_timeout for
    // the printer. ENOMEDIUM gives disk_not_ready in each of its three rows.
    const Case cases[] = {
        {Op::open_file, ENOENT, error::file_not_found},
        {Op::open_file, ENOTDIR, error::file_not_found},
        {Op::open_file, ENAMETOOLONG, error::bad_file_name},
        {Op::open_file, EMFILE, error::too_many_files},
        {Op::open_file, ENFILE, error::too_many_files},
        {Op::open_file, ENOMEM, error::out_of_memory},
        {Op::open_file, EAGAIN, error::permission_denied},
        {Op::open_file, ENOMEDIUM, error::disk_not_ready},
        {Op::open_file, EACCES, error::path_file_access_error},
        {Op::open_file, ENXIO, error::path_file_access_error},
        {Op::read_file, ENOMEDIUM, error::disk_not_ready},
        {Op::read_file, EIO, error::device_io_error},
        {Op::read_file, EAGAIN, error::permission_denied},
        {Op::read_file, EISDIR, error::path_file_access_error},
        {Op::read_file, ENOMEM, error::out_of_memory},
        {Op::read_device, ENOMEDIUM, error::disk_not_ready},
        {Op::read_device, EIO, error::device_io_error},
        {Op::read_device, EINVAL, error::device_io_error},
        {Op::close_file, EIO, error::path_file_access_error},
        {Op::close_device, EIO, error::device_io_error},
        {Op::write_printer, ENOSPC, error::out_of_paper},
        {Op::write_printer, EAGAIN, error::device_timeout},
        {Op::write_printer, ETIMEDOUT, error::device_timeout},
        {Op::write_printer, EIO, error::device_fault},
        {Op::write_printer, EBADF, error::device_io_error},
        {Op::write_output, ENOSPC, error::disk_full},
        {Op::write_output, EDQUOT, error::disk_full},
        {Op::write_output, EFBIG, error::disk_full},
        {Op::write_output, EIO, error::device_io_error},
        {Op::write_output, EBADF, error::device_io_error},
    };
    // A row that fails does not stop the loop, so one run shows all the wrong pairs; the message
    // gives the operation as its enumerator's number.
    for (const Case& c : cases)
        EXPECT_EQ(run_time_error_for(c.operation, c.host_error), c.error)
            << "operation " << static_cast<int>(c.operation) << ", errno " << c.host_error;
}

}  // namespace
}  // namespace vornelix
