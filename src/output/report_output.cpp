#include "output/report_output.hpp"

#include "core/run_time_error.hpp"

namespace vornelix {

void ReportOutput::flush(CallSite where) {
    give_up_room();
    try {
        writer_.flush();
    } catch (const DeviceFailure& failure) {
        raise_error(failure.number, where);
    }
}

void ReportOutput::put_item_by_item(Text bytes, CallSite where) {
    if (!straight() && !item_by_item_) {
        begin_line();
        if (straight() && redirected_bytes::all_ordinary(bytes) && goes_straight(bytes.size())) {
            copy_item(at_, bytes);
            at_ += bytes.size();
            return;
        }
    }
    // The items written straight so far stay, the rest of the line goes the
    // general way.
    give_up_room();
    item_by_item_ = true;
    write_item(bytes, where);
}

void ReportOutput::end_line_item_by_item(CallSite where) {
    if (straight()) {
        // The line went straight, and the room left is too small for another.
        std::memcpy(at_, "\r\n", 2);
        at_ += 2;
        straight_end_ = at_ + straight_width_;
        give_up_room();
        return;
    }
    if (!item_by_item_) {
        begin_line();
        if (straight()) return end_line(where);
        // An empty line: to the writer, an empty item and its end.
        write_item("", where);
    }
    item_by_item_ = false;
    try {
        writer_.line_end();
    } catch (const DeviceFailure& failure) {
        raise_error(failure.number, where);
    }
}

void ReportOutput::begin_line() {
    const LineRoom room = writer_.room_for_lines();
    if (room.size() < line_capacity) {
        item_by_item_ = true;
        return;
    }
    at_ = room.begin;
    straight_end_ = at_ + straight_width_;
    last_line_start_ = room.end - line_capacity;
}

void ReportOutput::give_up_room() {
    if (!straight()) return;
    const char* line_start = straight_end_ - straight_width_;
    writer_.lines_written(at_, static_cast<int>(at_ - line_start));
    at_ = no_line_ + 1;
    straight_end_ = no_line_;
    last_line_start_ = no_line_;
}

void ReportOutput::write_item(Text bytes, const CallSite& where) {
    try {
        fit(bytes.size());
        writer_.write_item(bytes);
    } catch (const DeviceFailure& failure) {
        raise_error(failure.number, where);
    }
}

void ReportOutput::fit(std::size_t size) {
    const int used = writer_.columns_used();
    // The item is below 256 bytes and no longer than what is left; as no
    // writer's column falls below 1, used is never negative.
    const bool fits = size < 256 && used + static_cast<int>(size) <= width_;
    if (!fits && used != 0) writer_.line_end();
}

}  // namespace vornelix
