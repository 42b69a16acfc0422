#include "runtime/byte_sink.hpp"

#include <cerrno>
#include <unistd.h>

namespace vornelix {

void FdSink::write(Text bytes) {
    const char* next = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t written = ::write(fd_, next, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // a failed write is not noticed
        next += written;
        left -= static_cast<std::size_t>(written);
    }
}

void OutputBuffer::put_past_end(Text bytes) {
    flush();
    if (bytes.size() > capacity) {
        sink_.write(bytes);
        return;
    }
    std::memcpy(data_, bytes.data(), bytes.size());
    used_ = bytes.size();
}

}  // namespace vornelix
