#pragma once

// A private folder under TMPDIR, removed with everything in it at the end, so
// a test that fails half-way leaves nothing behind for the next one. Shared
// by the tests of every library that writes files.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace exiftest {

class TempDir {
public:
    explicit TempDir(const std::string& tag = "vtexif")
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir()
    {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool made() const { return !path_.empty(); }
    const std::string& dir() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace exiftest
