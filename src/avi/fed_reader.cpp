/*
 * Passes bytes from a feeding thread to a walking thread through one bounded buffer, with a mutex
 * and a single condition variable. feed() waits while fed_ is full, pull() moves all of fed_ into
 * held_, and look(), take() and skip() serve the walk from held_, which the feeding side does not
 * touch. finish() wakes a pull that waits for bytes, walk_done() a feed that waits for room;
 * without them the other side could wait for ever.
 */
#include "avi/fed_reader.hpp"

#include <algorithm>

namespace vornelix {

void FedReader::feed(Text bytes) {
    while (!bytes.empty()) {
        std::unique_lock<std::mutex> held(lock_);
        changed_.wait(held, [this] { return walk_done_ || fed_.size() < most_held; });
        if (walk_done_) return;
        const std::size_t part = std::min(bytes.size(), most_held - fed_.size());
        fed_.append(bytes.substr(0, part));
        bytes.remove_prefix(part);
        changed_.notify_all();
    }
}

void FedReader::finish() {
    const std::lock_guard<std::mutex> held(lock_);
    finished_ = true;
    changed_.notify_all();
}

void FedReader::walk_done() {
    const std::lock_guard<std::mutex> held(lock_);
    walk_done_ = true;
    fed_.clear();
    changed_.notify_all();
}

std::size_t FedReader::pull(std::size_t n) {
    if (held_.size() - held_at_ >= n) return held_.size() - held_at_;
    // What was read goes, so the walk's bytes stay within two looks.
    held_.erase(0, held_at_);
    held_at_ = 0;
    std::unique_lock<std::mutex> held(lock_);
    while (held_.size() < n) {
        changed_.wait(held, [this] { return finished_ || !fed_.empty(); });
        if (fed_.empty()) break;  // the end
        held_.append(fed_);
        fed_.clear();
        changed_.notify_all();
    }
    return held_.size();
}

// Fewer than n bytes mean that the feed has ended. The view points into held_, which a later
// pull() may shift or reallocate, so it is good only until the next look or skip.
Text FedReader::look(std::size_t n) {
    const std::size_t held = pull(n);
    return Text(held_).substr(held_at_, std::min(n, held));
}

void FedReader::take(std::size_t n) {
    held_at_ += n;
    position_ += n;
}

std::uint64_t FedReader::skip(std::uint64_t n) {
    std::uint64_t stepped = 0;
    while (stepped < n) {
        const std::size_t held = pull(1);
        if (held == 0) break;
        const auto step = static_cast<std::size_t>(std::min<std::uint64_t>(n - stepped, held));
        take(step);
        stepped += step;
    }
    return stepped;
}

}  // namespace vornelix
