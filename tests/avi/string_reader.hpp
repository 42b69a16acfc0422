// A file in memory for the findings walk, with a look limit (and a window read
// ahead) of the test's choosing, so that headers, bodies and runs of zeros fall
// across the ends of its looks and of the bytes it holds.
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
        // A look reads a whole window ahead, as the input layer's readers do.
        looked_to_ = std::max<std::uint64_t>(looked_to_, at_ + limit_);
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
    // What the looks so far have read: the window's end falls anywhere,
    // inside a header, a body or before a pad byte.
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
