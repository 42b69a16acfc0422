#include "output/output_buffer.hpp"


#include "output/pipe_capacity.hpp"

namespace vornelix {

void OutputBuffer::put_past_end(Text bytes) {
    hand_over_held();
    if (bytes.size() > limit_ && ring_) {
        // The ring is the only way to its sink: the item goes a block at a time.
        while (bytes.size() > limit_) {
            ring_->hand_over(bytes.substr(0, limit_));
            bytes.remove_prefix(limit_);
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
    if (is_pipe(fd)) widen_pipe(fd);
    output.buffer = output.ring ? std::make_unique<OutputBuffer>(*output.ring)
                                : std::make_unique<OutputBuffer>(sink, drain_size);
    return output;
}

}  // namespace vornelix
