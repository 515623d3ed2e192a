#pragma once

#include <cstdio>
#include <string>

// A file written beside its destination under a temporary name and renamed
// over it only when complete: the destination may be the very file being
// read, a failure leaves it as it was, and a symlink planted at its name is
// replaced, never followed. The video plug-in builds this file too.
class KvtReplacementFile {
public:
    explicit KvtReplacementFile(const std::string& destination);
    // Removes the temporary file unless it was committed.
    ~KvtReplacementFile();
    KvtReplacementFile(const KvtReplacementFile&) = delete;
    KvtReplacementFile& operator=(const KvtReplacementFile&) = delete;

    // Null when the temporary file could not be created.
    FILE* stream() const { return mStream; }
    const std::string& destination() const { return mDestination; }
    // Closes the file and renames it over the destination, keeping the
    // permissions of a destination that exists already; false, with errno
    // saying why, when it could not.
    bool commit();

private:
    std::string mDestination;
    std::string mTemporary;
    FILE* mStream = nullptr;
};
