/*
 * Puts the given bytes in an anonymous memory file and hands its /proc/self/fd path to the writer,
 * so code that takes a path needs no file on disk. The output passes through an OutputBuffer into
 * a StringSink, which is read only after the buffer has been destroyed.
 */
#include "json_run.hpp"

#include <memory>
#include <stdexcept>
#include <sys/mman.h>
#include <unistd.h>

#include "output/output_buffer.hpp"
#include "string_sink.hpp"

namespace harness {

namespace {

// The bytes as a file in memory, its descriptor.
int memory_file(std::string_view bytes) {
    const int fd = ::memfd_create("json-input", MFD_CLOEXEC);
    if (fd < 0) throw std::runtime_error("memfd_create failed");
    // One write may take fewer bytes than asked, so the loop goes on from where the last one
    // stopped; empty input leaves an empty file.
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("writing the input failed");
        }
        done += static_cast<std::size_t>(n);
    }
    return fd;
}

}  // namespace

JsonRun json_of_bytes(std::string_view bytes) {
    const int fd = memory_file(bytes);
    vornelix::StringSink sink;
    JsonRun run{};
    {
        auto buffer = std::make_unique<vornelix::OutputBuffer>(sink);
        run.end = vornelix::write_json_document("/proc/self/fd/" + std::to_string(fd), *buffer);
    }
    ::close(fd);
    run.document = sink.bytes();
    return run;
}

CheckRun check_of_bytes(std::string_view bytes) {
    const int fd = memory_file(bytes);
    vornelix::StringSink sink;
    CheckRun run{};
    {
        auto buffer = std::make_unique<vornelix::OutputBuffer>(sink);
        run.end = vornelix::write_check_text("/proc/self/fd/" + std::to_string(fd), *buffer);
    }
    ::close(fd);
    run.text = sink.bytes();
    return run;
}

}  // namespace harness
