// A sink that keeps everything written in memory, for in-process runs.
#pragma once

#include <string>

#include "core/file_fields.hpp"
#include "output/byte_sink.hpp"

namespace vornelix {

class StringSink final : public ByteSink {
public:
    void write(Text bytes) override { bytes_.append(bytes); }
    const std::string& bytes() const { return bytes_; }

private:
    std::string bytes_;
};

}  // namespace vornelix
