#include "json/document_warnings.hpp"

#include <utility>

namespace vornelix {

void DocumentWarnings::add(std::uint64_t offset, std::string message) {
    if (held_.size() == listed) {
        ++not_listed_;
        return;
    }
    held_.push_back({offset, std::move(message)});
}

void DocumentWarnings::write(JsonWriter& json) const {
    json.key("warnings");
    json.begin_array();
    for (const Warning& warning : held_) {
        json.begin_object();
        json.key("offset");
        json.number(warning.offset);
        json.key("message");
        json.text(warning.message);
        json.end_object();
    }
    json.end_array();
    if (not_listed_ > 0) {
        json.key("warnings_not_listed");
        json.number(not_listed_);
    }
}

}  // namespace vornelix
