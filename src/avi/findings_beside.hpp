// The findings walk in a thread of its own, beside a view that reads the
// file its own way (the JSON document, the report): its findings once the
// view is done, at the cost of the slower of the two.
#pragma once

#include <atomic>
#include <memory>
#include <thread>

#include "avi/findings_walk.hpp"

namespace vornelix {

class FindingsBeside {
public:
    // Starts the walk over `reader`, which it owns; std::system_error when
    // no thread can be had.
    // `utf8`: as FileCheck's, settled by the caller's thread.
    FindingsBeside(std::unique_ptr<HeaderReader> reader, bool utf8);
    // The walk of a file so small that a thread would cost more than the
    // walk itself: nothing starts here, and wait() walks in the caller's
    // thread, after the view; `utf8` is asked at the first id quoted.
    struct AfterTheView {};
    static constexpr AfterTheView after_the_view{};
    FindingsBeside(std::unique_ptr<HeaderReader> reader, AfterTheView, bool (*utf8)());
    FindingsBeside(const FindingsBeside&) = delete;
    FindingsBeside& operator=(const FindingsBeside&) = delete;
    ~FindingsBeside();

    // Waits for the walk to end. 0 when it read the file whole, else the
    // run-time error that ended it (out of memory too).
    int wait();
    // The view ended otherwise than whole: the walk reads no more and ends
    // soon, its findings of no use.
    void stop() { stopped_.store(true, std::memory_order_relaxed); }
    FileCheck& check() { return check_; }

private:
    void walk();

    // The walk's reader, which reads nothing once the walk is stopped.
    class Stoppable final : public HeaderReader {
    public:
        Stoppable(std::unique_ptr<HeaderReader> reader, const std::atomic<bool>& stopped)
            : reader_(std::move(reader)), stopped_(stopped) {}
        std::uint64_t position() const override { return reader_->position(); }
        Text look(std::size_t n) override { return stopped() ? Text() : reader_->look(n); }
        void take(std::size_t n) override { reader_->take(n); }
        std::uint64_t skip(std::uint64_t n) override { return stopped() ? 0 : reader_->skip(n); }
        std::size_t look_limit() const override { return reader_->look_limit(); }
        Text held() const override { return stopped() ? Text() : reader_->held(); }
        void walk_done() override { reader_->walk_done(); }

    private:
        bool stopped() const { return stopped_.load(std::memory_order_relaxed); }
        std::unique_ptr<HeaderReader> reader_;
        const std::atomic<bool>& stopped_;
    };

    std::atomic<bool> stopped_{false};
    std::unique_ptr<HeaderReader> reader_;
    FileCheck check_;
    int error_number_ = 0;
    bool walk_at_wait_ = false;  // a walk in wait()'s thread still to come
    std::thread walk_;
};

}  // namespace vornelix
