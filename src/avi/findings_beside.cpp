#include "avi/findings_beside.hpp"

#include <new>

#include "core/run_time_error.hpp"

namespace vornelix {

FindingsBeside::FindingsBeside(std::unique_ptr<HeaderReader> reader) : reader_(std::move(reader)) {
    walk_ = std::thread([this] {
        try {
            check_file(*reader_, check_);
        } catch (const RunTimeError& failure) {
            error_number_ = failure.number;
        } catch (const std::bad_alloc&) {
            error_number_ = error::out_of_memory;
        }
        reader_->walk_done();
    });
}

FindingsBeside::~FindingsBeside() {
    if (walk_.joinable()) walk_.join();
}

int FindingsBeside::wait() {
    if (walk_.joinable()) walk_.join();
    return error_number_;
}

}  // namespace vornelix
