// The findings walk in a thread of its own, beside a view that reads the
// file its own way (the JSON document, the report): its findings once the
// view is done, at the cost of the slower of the two.
#pragma once

#include <memory>
#include <thread>

#include "avi/findings_walk.hpp"

namespace vornelix {

class FindingsBeside {
public:
    // Starts the walk over `reader`, which it owns; std::system_error when
    // no thread can be had.
    explicit FindingsBeside(std::unique_ptr<HeaderReader> reader);
    FindingsBeside(const FindingsBeside&) = delete;
    FindingsBeside& operator=(const FindingsBeside&) = delete;
    ~FindingsBeside();

    // Waits for the walk to end. 0 when it read the file whole, else the
    // run-time error that ended it (out of memory too).
    int wait();
    FileCheck& check() { return check_; }

private:
    std::unique_ptr<HeaderReader> reader_;
    FileCheck check_;
    int error_number_ = 0;
    std::thread walk_;
};

}  // namespace vornelix
