/*
 * Builds the new contents in a hidden temporary file, so that the target changes only at the final
 * rename. The constructor settles the real target and opens the temporary file, Write may then be
 * called repeatedly, and Commit ends the object's use whatever its result. A failure makes Ok()
 * false, which stops later calls, and the destructor clears up when Commit was never reached.
 */
#include "safesave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

void SafeSave::Step(const char* step) const {
    if (steps_) steps_(step);
}

bool SafeSave::Sync(int fd, const char* step) const {
    if (::fsync(fd) != 0) return false;
    Step(step);
    return true;
}

SafeSave::SafeSave(const char* path, SaveSteps steps) : steps_(std::move(steps)) {
    if (!path || !*path) return;
    target_ = path;
    struct stat st {};
    bool exists = ::lstat(path, &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path, resolved)) {
            error_ = errno;
            return;
        }
        // With the link resolved here, the later rename replaces the file it points to and not the
        // link itself. A link to nothing already failed in realpath.
        target_ = resolved;
        exists = ::stat(resolved, &st) == 0;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        error_ = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return;
    }

    const std::string::size_type slash = target_.rfind('/');
    dir_ = slash == std::string::npos ? "." : target_.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // The temporary file shares the target's folder because rename cannot cross file systems:
    // "a/b.txt" is built in "a/.b.txt.XXXXXX".
    tmp_ = (slash == std::string::npos ? std::string() : dir_) + "." + base + ".XXXXXX";
    fd_ = ::mkstemp(tmp_.data());
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    if (exists) {
        mode_ = st.st_mode & 07777;
    } else {
        // The umask can be read only by setting it, so it is put back at once. With 022 a new file
        // gets 0644 in place of mkstemp's 0600.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode_ = 0666 & ~mask;
    }
}

SafeSave::~SafeSave() {
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(tmp_.c_str());
    }
}

bool SafeSave::Write(const char* data, std::size_t size) {
    if (!Ok()) return false;
    while (size > 0) {
        // One call may take fewer bytes than asked, so the loop goes on from where it stopped.
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            failed_ = true;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
        written_ += static_cast<std::size_t>(n);
    }
    // The disk is set writing what has come so far, so that Commit's flush, which must wait
    // for all of it, finds little left: a batch of millions of rows is not held up at its end.
    constexpr std::size_t kFlushEvery = std::size_t{4} << 20;
    if (written_ - flushed_ >= kFlushEvery) {
        ::sync_file_range(fd_, static_cast<off_t>(flushed_),
                          static_cast<off_t>(written_ - flushed_), SYNC_FILE_RANGE_WRITE);
        flushed_ = written_;
    }
    return true;
}

bool SafeSave::Commit() {
    if (!Ok()) return false;
    bool ok = ::fchmod(fd_, static_cast<mode_t>(mode_)) == 0 && Sync(fd_, "fsync");
    if (!ok) error_ = errno;
    // The descriptor is closed even after a failed flush, but the earlier error number is the one
    // kept.
    if (::close(fd_) != 0 && ok) ok = false, error_ = errno;
    fd_ = -1;
    if (ok) {
        Step("rename");
        ok = ::rename(tmp_.c_str(), target_.c_str()) == 0;
        if (!ok) error_ = errno;
    }
    if (!ok) {
        ::unlink(tmp_.c_str());
        failed_ = true;
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const int dfd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
    // A failure here does not change the result, since the new file has already taken the target's
    // place.
    if (dfd >= 0) {
        Sync(dfd, "fsync directory");
        ::close(dfd);
    }
    return true;
}

bool SaveFileSafely(const char* path, const char* data, std::size_t size, const SaveSteps& steps) {
    SafeSave file(path, steps);
    return file.Write(data, size) && file.Commit();
}
