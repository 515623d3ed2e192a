#pragma once

#include <cstdio>
#include <string>

// A file written beside its destination under a temporary name and renamed
// over it only when complete: the destination may be the very file being
// read, and a failure leaves it as it was.
class ReplacementFile {
public:
    explicit ReplacementFile(const std::string& destination);
    // Removes the temporary file unless it was committed.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // Null when the temporary file could not be created.
    FILE* stream() const { return stream_; }
    // Closes the file and renames it over the destination, keeping the
    // permissions of a destination that exists already.
    bool commit();

private:
    std::string destination_;
    std::string temporary_;
    FILE* stream_ = nullptr;
};
