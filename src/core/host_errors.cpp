#include "core/host_errors.hpp"

#include <cerrno>
#include <iterator>

#include "core/run_time_error.hpp"

namespace vornelix {

namespace {

using namespace error;

struct HostErrorRow {
    int host_error;  // 0: every errno without a row of its own
    int open_file, read_file, read_device, close_file, close_device, write_printer, write_output;
};

// A medium taken out of its drive is a drive that is not ready, and a system
// without memory for the call is out of memory; otherwise a device's read
// fails as a device, whatever the cause; the printer's complaints come
// as the parallel port's lines: paper out, busy, off line; the report's output
// is full (a disk, a quota, the file size limit, whose SIGXFSZ is ignored) or
// fails as a device.
constexpr HostErrorRow host_error_table[] = {
    // errno         open                    read file               read device       close file              close device      printer          output
    {ENOENT,         file_not_found,         path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_io_error, device_io_error},
    {ENOTDIR,        file_not_found,         path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_io_error, device_io_error},
    {ENAMETOOLONG,   bad_file_name,          path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_io_error, device_io_error},
    {EMFILE,         too_many_files,         path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_io_error, device_io_error},
    {ENFILE,         too_many_files,         path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_io_error, device_io_error},
    {ENOMEM,         out_of_memory,          out_of_memory,          out_of_memory,    path_file_access_error, device_io_error, device_io_error, device_io_error},
    {EAGAIN,         permission_denied,      permission_denied,      device_io_error,  path_file_access_error, device_io_error, device_timeout, device_io_error},
    {ETIMEDOUT,      path_file_access_error, path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_timeout, device_io_error},
    {ENOMEDIUM,      disk_not_ready,         disk_not_ready,         disk_not_ready,   path_file_access_error, device_io_error, device_io_error, device_io_error},
    {EIO,            path_file_access_error, device_io_error,        device_io_error,  path_file_access_error, device_io_error, device_fault, device_io_error},
    {ENOSPC,         path_file_access_error, path_file_access_error, device_io_error,  path_file_access_error, device_io_error, out_of_paper, disk_full},
    {EDQUOT,         path_file_access_error, path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_io_error, disk_full},
    {EFBIG,          path_file_access_error, path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_io_error, disk_full},
    {0,              path_file_access_error, path_file_access_error, device_io_error,  path_file_access_error, device_io_error, device_io_error, device_io_error},
};

}  // namespace

int run_time_error_for(HostOperation operation, int host_error) {
    const HostErrorRow* row = &host_error_table[std::size(host_error_table) - 1];
    for (const HostErrorRow& candidate : host_error_table)
        if (candidate.host_error == host_error && host_error != 0) {
            row = &candidate;
            break;
        }
    switch (operation) {
    case HostOperation::open_file:
        return row->open_file;
    case HostOperation::read_file:
        return row->read_file;
    case HostOperation::read_device:
        return row->read_device;
    case HostOperation::close_file:
        return row->close_file;
    case HostOperation::close_device:
        return row->close_device;
    case HostOperation::write_printer:
        return row->write_printer;
    case HostOperation::write_output:
        break;
    }
    return row->write_output;
}

}  // namespace vornelix
