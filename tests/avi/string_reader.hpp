// A file in memory for the findings walk, with a look limit of the test's
// choosing, so that headers and runs of zeros fall across the ends of its looks.
// A reader that moves its bytes gives each look in one buffer that the next
// look fills again, each time at another place in it, as a file's window
// moves when a look needs more than it holds: what a walk keeps of a look
// across the next one then shows other bytes.
#pragma once

#include <algorithm>
#include <string>

#include "avi/header_reader.hpp"

namespace harness {

class StringReader final : public vornelix::HeaderReader {
public:
    StringReader(const std::string& bytes, std::size_t look_limit, bool moves_its_bytes = false)
        : bytes_(bytes), limit_(look_limit), moved_(moves_its_bytes ? look_limit + moved_by : 0, '\xEE') {}
    std::uint64_t position() const override { return at_; }
    vornelix::Text look(std::size_t n) override {
        if (n > limit_) throw std::logic_error("a look past the limit");
        const vornelix::Text bytes =
            vornelix::Text(bytes_).substr(std::min<std::size_t>(at_, bytes_.size()), n);
        if (moved_.empty()) return bytes;
        std::fill(moved_.begin(), moved_.end(), '\xEE');
        moved_at_ = moved_at_ == 0 ? moved_by : 0;
        std::copy(bytes.begin(), bytes.end(), moved_.begin() + static_cast<std::ptrdiff_t>(moved_at_));
        return vornelix::Text(moved_.data() + moved_at_, bytes.size());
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

private:
    const std::string& bytes_;
    std::size_t limit_;
    static constexpr std::size_t moved_by = 12;
    std::string moved_;  // the last look's bytes, when they move
    std::size_t moved_at_ = 0;
    std::uint64_t at_ = 0;
};

}  // namespace harness
