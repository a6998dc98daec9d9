// Replacing a file without ever losing the one it replaces: the bytes go to a temporary
// file beside it, are flushed to disk, and take the file's place in one rename.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

// A file written in pieces and put in place whole. Until Commit the pieces sit in a
// temporary file beside the target; Commit flushes it to disk and renames it over the
// target. Without a successful Commit the temporary file is removed and the target is
// exactly as it was. A target that exists but is not a regular file (a directory, a device)
// is refused; a symbolic link has its target replaced.
// Told of each step that makes a save durable, as it happens: "fsync" once the new file's
// bytes are on disk, "rename" just before the new file takes the old one's place, "fsync
// directory" once the rename is. Lets tests check the order, or stop the process at a step.
using SaveSteps = std::function<void(const char* step)>;

class SafeSave {
  public:
    explicit SafeSave(const char* path, SaveSteps steps = {});
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    bool Ok() const { return fd_ >= 0 && !failed_; }
    bool Write(const char* data, std::size_t size);  // false once anything failed
    bool Commit();
    // The system's error number of what failed (errno), 0 while nothing did.
    int Error() const { return error_; }

  private:
    void Step(const char* step) const;
    bool Sync(int fd, const char* step) const;

    SaveSteps steps_;
    int fd_ = -1;
    bool failed_ = false;
    int error_ = 0;
    unsigned mode_ = 0;
    std::size_t written_ = 0, flushed_ = 0;  // bytes written, and those set writing to disk
    std::string target_, dir_, tmp_;
};

// The whole file at once; false when it could not be written, the old one then untouched.
bool SaveFileSafely(const char* path, const char* data, std::size_t size,
                    const SaveSteps& steps = {});
