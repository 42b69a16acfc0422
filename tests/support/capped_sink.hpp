// An output that takes a fixed number of bytes and then stops the run. A file
// can promise an index of a hundred million entries; its report would print
// for hours, and a run stopped at the cap counts as a normal end.
//
// It also holds each item of the report to a bound on the bytes that item may
// put out, so that a writer looping on one item is told from a long report.
#pragma once

#include <cstddef>
#include <limits>
#include <string>

#include "output/byte_sink.hpp"

namespace harness {

// Thrown out of the report by the sink once the cap is passed; caught by
// whoever ran the report.
struct OutputCapReached {};

// Thrown when one item has put out more than its bound: never a normal end.
struct ItemRanAway {
    std::size_t item_size;
};

class CappedSink final : public vornelix::ByteSink {
public:
    // keep: hold the bytes taken, for a run whose report is looked at.
    explicit CappedSink(std::size_t cap, bool keep = true) : cap_(cap), keep_(keep) {}

    void write(vornelix::Text bytes) override {
        // After the stop, the buffer's last flush on the way out is dropped.
        if (reached_) return;
        item_taken_ += bytes.size();
        if (item_taken_ > item_limit_) {
            reached_ = true;
            throw ItemRanAway{item_size_};
        }
        if (bytes.size() > cap_ - taken_) {
            take(bytes.substr(0, cap_ - taken_));
            reached_ = true;
            throw OutputCapReached{};
        }
        take(bytes);
    }

    // The bytes of the next writes stand for one item of `size` bytes, which
    // may put out at most `limit` bytes; end_item lifts the bound.
    void begin_item(std::size_t size, std::size_t limit) {
        item_size_ = size;
        item_limit_ = limit;
        item_taken_ = 0;
    }
    void end_item() { item_limit_ = std::numeric_limits<std::size_t>::max(); }

    const std::string& bytes() const { return bytes_; }

private:
    void take(vornelix::Text bytes) {
        taken_ += bytes.size();
        if (keep_) bytes_.append(bytes);
    }

    std::size_t cap_;
    bool keep_;
    bool reached_ = false;
    std::size_t taken_ = 0;
    std::string bytes_;
    std::size_t item_size_ = 0;
    std::size_t item_limit_ = std::numeric_limits<std::size_t>::max();
    std::size_t item_taken_ = 0;
};

}  // namespace harness
