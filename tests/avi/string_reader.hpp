// A file in memory for the findings walk, with a look limit of the test's
// choosing, so that headers and runs of zeros fall across the ends of its looks.
#pragma once

#include <algorithm>
#include <string>

#include "avi/header_reader.hpp"

namespace harness {

class StringReader final : public vornelix::HeaderReader {
public:
    StringReader(const std::string& bytes, std::size_t look_limit)
        : bytes_(bytes), limit_(look_limit) {}
    std::uint64_t position() const override { return at_; }
    vornelix::Text look(std::size_t n) override {
        if (n > limit_) throw std::logic_error("a look past the limit");
        looked_to_ = std::max<std::uint64_t>(looked_to_, at_ + n);
        return vornelix::Text(bytes_).substr(std::min<std::size_t>(at_, bytes_.size()), n);
    }
    void take(std::size_t n) override {
        if (at_ + n > bytes_.size()) throw std::logic_error("taken past the end");
        at_ += n;
    }
    std::uint64_t skip(std::uint64_t n) override {
        const std::uint64_t held = bytes_.size() - std::min<std::uint64_t>(at_, bytes_.size());
        const std::uint64_t stepped = std::min(n, held);
        at_ += stepped;
        return stepped;
    }
    std::size_t look_limit() const override { return limit_; }
    // What the looks so far have read, as a reader's window holds it: its
    // end falls wherever the last look ended, inside a header or a body.
    vornelix::Text held() const override {
        const std::uint64_t end = std::min<std::uint64_t>(looked_to_, bytes_.size());
        return at_ >= end ? vornelix::Text() : vornelix::Text(bytes_).substr(at_, end - at_);
    }

private:
    const std::string& bytes_;
    std::size_t limit_;
    std::uint64_t at_ = 0;
    std::uint64_t looked_to_ = 0;
};

}  // namespace harness
