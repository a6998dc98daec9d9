#include "safesave.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

void Step(const char* step) {
    if (SaveStep) SaveStep(step);
}

bool Sync(int fd, const char* step) {
    if (::fsync(fd) != 0) return false;
    Step(step);
    return true;
}

}  // namespace

void (*SaveStep)(const char*) = nullptr;

bool SaveFileSafely(const char* path, const char* data, std::size_t size) {
    if (!path || !*path) return false;
    std::string target = path;
    struct stat st {};
    bool exists = ::lstat(path, &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (!::realpath(path, resolved)) return false;
        target = resolved;
        exists = ::stat(resolved, &st) == 0;
    }
    if (exists && !S_ISREG(st.st_mode)) return false;

    std::string::size_type slash = target.rfind('/');
    std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    std::string tmp = (slash == std::string::npos ? std::string() : dir) + "." + base + ".XXXXXX";
    int fd = ::mkstemp(tmp.data());
    if (fd < 0) return false;

    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
    } else {
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = WriteAll(fd, data, size) && ::fchmod(fd, mode) == 0 && Sync(fd, "fsync");
    ok = (::close(fd) == 0) && ok;
    if (ok) {
        Step("rename");
        ok = ::rename(tmp.c_str(), target.c_str()) == 0;
    }
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself reaches the disk with the directory.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        Sync(dfd, "fsync directory");
        ::close(dfd);
    }
    return true;
}
