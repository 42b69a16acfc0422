// A copy of an input's bytes as they are read, each once and in order: how a
// walk beside another reads a pipe that can be read only once.
#pragma once

#include "core/file_fields.hpp"

namespace vornelix {

class ReadTap {
public:
    virtual void bytes_read(Text bytes) = 0;

protected:
    ~ReadTap() = default;
};

}  // namespace vornelix
