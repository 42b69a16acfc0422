// The bytes of an input that another reader reads, handed over as they are
// read, for the findings walk in a thread beside it: so a pipe, read once,
// is checked in the same pass that writes its document. The bytes held
// between the two are bounded: the reader that hands them over waits while
// the walk is that far behind.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

#include "avi/header_reader.hpp"
#include "core/read_tap.hpp"

namespace vornelix {

class FedReader final : public HeaderReader, public ReadTap {
public:
    static constexpr std::size_t largest_look = 64 * 1024;
    static constexpr std::size_t most_held = 1024 * 1024;

    // The reading side: each byte once, in order; then the end.
    void feed(Text bytes);
    void bytes_read(Text bytes) override { feed(bytes); }
    void finish();
    // The walk's side is done: what is fed from now on is dropped.
    void walk_done();

    std::uint64_t position() const override { return position_; }
    Text look(std::size_t n) override;
    void take(std::size_t n) override;
    std::uint64_t skip(std::uint64_t n) override;
    std::size_t look_limit() const override { return largest_look; }
    Text held() const override { return Text(held_).substr(held_at_); }

private:
    // Moves what was fed into the walk's own bytes until it holds n (or the
    // feed has ended); gives how many it holds.
    std::size_t pull(std::size_t n);

    std::mutex lock_;
    std::condition_variable changed_;
    std::string fed_;  // handed over, not yet pulled
    bool finished_ = false;
    bool walk_done_ = false;

    // The walk's side only.
    std::string held_;        // pulled, from held_at_ on
    std::size_t held_at_ = 0;  // the next byte to read within held_
    std::uint64_t position_ = 0;
};

}  // namespace vornelix
