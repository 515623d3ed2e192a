#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

// A fresh folder of its own for one test, removed with all it holds when the test ends, so a
// test that fails half-way leaves nothing behind for the next one.
class ScratchDir {
public:
    explicit ScratchDir(const std::string& tag)
    {
        std::string name = "/tmp/" + tag + "_XXXXXX";
        if (mkdtemp(name.data()))
            dir_ = name;
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        if (!dir_.empty())
            std::filesystem::remove_all(dir_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool made() const { return !dir_.empty(); }
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& name) const { return dir_ + "/" + name; }

private:
    std::string dir_;
};
