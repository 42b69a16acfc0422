#include "output/output_buffer.hpp"

namespace vornelix {

void OutputBuffer::put_past_end(Text bytes) {
    flush();
    if (bytes.size() > limit_) {
        sink_.write(bytes);
        return;
    }
    std::memcpy(data_, bytes.data(), bytes.size());
    used_ = bytes.size();
}

}  // namespace vornelix
