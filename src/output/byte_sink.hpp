// Where the report's bytes finally go.
#pragma once

#include "core/file_fields.hpp"

namespace vornelix {

// A destination for blocks of bytes. A write either delivers every byte or
// throws: DeviceFailure for a destination that cannot take them, ReaderGone
// when nobody reads them any more.
class ByteSink {
public:
    virtual ~ByteSink() = default;
    virtual void write(Text bytes) = 0;
};

}  // namespace vornelix
