// A scratch directory for a test, and whole files read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace harness {

// A fresh directory under the system's temporary directory, removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    // Writes a file below the directory and returns its full path.
    std::string write(std::string_view name, std::string_view bytes) const;
    // The names in the directory, sorted.
    std::vector<std::string> names() const;

private:
    std::string path_;
};

std::string read_file(const std::string& path);

}  // namespace harness
