#include "output/output_buffer.hpp"

namespace vornelix {

void OutputBuffer::put_past_end(Text bytes) {
    hand_over_held();
    if (bytes.size() > limit_ && ring_) {
        // The ring's blocks are the only way to its sink: the item fills them in turn.
        while (bytes.size() > limit_) {
            std::memcpy(data_, bytes.data(), limit_);
            used_ = limit_;
            bytes.remove_prefix(limit_);
            hand_over_held();
        }
    } else if (bytes.size() > limit_) {
        sink_->write(bytes);
        return;
    }
    std::memcpy(data_, bytes.data(), bytes.size());
    used_ = bytes.size();
}

BufferedOutput buffered_output(int fd, ByteSink& sink, std::size_t drain_size) {
    BufferedOutput output{ring_for_file(fd, sink), nullptr};
    output.buffer = output.ring ? std::make_unique<OutputBuffer>(*output.ring)
                                : std::make_unique<OutputBuffer>(sink, drain_size);
    return output;
}

}  // namespace vornelix
