// What the findings walk reads through: a file read once from its first byte to its last,
// looked at, taken and stepped over, at 64-bit positions. The input layer's readers stand
// below no format, so a view hands its reader to the walk through HeaderReaderOf.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/file_fields.hpp"

namespace vornelix {

class HeaderReader {
public:
    virtual ~HeaderReader() = default;
    // Bytes before the next one to be read (0-based).
    virtual std::uint64_t position() const = 0;
    // The next n bytes (n at most look_limit()), left unread; fewer only where
    // the file ends.
    virtual Text look(std::size_t n) = 0;
    virtual void take(std::size_t n) = 0;
    // Steps over n bytes; gives how many the file held.
    virtual std::uint64_t skip(std::uint64_t n) = 0;
    virtual std::size_t look_limit() const = 0;
    // The bytes read ahead, not yet taken, without a read (none if it keeps no window).
    virtual Text held() const { return {}; }
    // The walk will read no more: a reader fed from elsewhere stops holding.
    virtual void walk_done() {}
};

// Any reader with the same operations (the input layer's walk reader); owns it or not.
template <class File>
class HeaderReaderOf final : public HeaderReader {
public:
    explicit HeaderReaderOf(File& file) : file_(file) {}
    explicit HeaderReaderOf(std::unique_ptr<File> file) : owned_(std::move(file)), file_(*owned_) {}
    std::uint64_t position() const override { return file_.position(); }
    Text look(std::size_t n) override { return file_.look(n); }
    void take(std::size_t n) override { file_.take(n); }
    std::uint64_t skip(std::uint64_t n) override { return file_.skip(n); }
    std::size_t look_limit() const override { return File::largest_look; }
    Text held() const override {
        if constexpr (requires { file_.held(); })
            return file_.held();
        else
            return {};
    }

private:
    std::unique_ptr<File> owned_;
    File& file_;
};

}  // namespace vornelix
