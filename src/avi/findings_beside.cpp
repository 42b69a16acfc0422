/*
 * Runs the findings walk in a thread started by the first constructor or, after the second, inside
 * wait() on the caller's thread. walk() keeps a failure as a number, since an exception leaving a
 * thread's function ends the program. After stop() the reader gives no more bytes, so the walk
 * ends as at a file's end. Read check() only once wait() has returned.
 */
#include "avi/findings_beside.hpp"

#include <new>

#include "core/run_time_error.hpp"

namespace vornelix {

FindingsBeside::FindingsBeside(std::unique_ptr<HeaderReader> reader, bool utf8)
    : reader_(std::make_unique<Stoppable>(std::move(reader), stopped_)) {
    check_.utf8 = utf8;
    walk_ = std::thread([this] { walk(); });
}

FindingsBeside::FindingsBeside(std::unique_ptr<HeaderReader> reader, AfterTheView,
                               bool (*utf8)())
    : reader_(std::make_unique<Stoppable>(std::move(reader), stopped_)), walk_at_wait_(true) {
    check_.utf8_at_first_quote = utf8;
}

void FindingsBeside::walk() {
    try {
        check_file(*reader_, check_);
    } catch (const RunTimeError& failure) {
        error_number_ = failure.number;
    } catch (const std::bad_alloc&) {
        error_number_ = error::out_of_memory;
    }
    // Told after a failure too, so that a side still feeding the reader does not wait for room.
    reader_->walk_done();
}

FindingsBeside::~FindingsBeside() {
    if (walk_.joinable()) walk_.join();
}

int FindingsBeside::wait() {
    if (walk_.joinable()) walk_.join();
    // A stopped view's findings are of no use: its walk is not made.
    if (walk_at_wait_ && !stopped_.load(std::memory_order_relaxed)) walk();
    walk_at_wait_ = false;
    return error_number_;
}

}  // namespace vornelix
