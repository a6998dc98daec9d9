#include "filestamp.h"

#include <sys/stat.h>

#include <cstdio>

FileStamp StampOf(const char* path) {
    FileStamp s;
    s.path = path;
    s.known = true;
    struct stat st {};
    if (::stat(path, &st) != 0) return s;
    s.exists = true;
    s.size = static_cast<long long>(st.st_size);
    s.modified = static_cast<long long>(st.st_mtim.tv_sec) * 1'000'000'000LL + st.st_mtim.tv_nsec;
    if (!S_ISREG(st.st_mode)) return s;
    // A data file is a few hundred bytes; its bytes tell a change that keeps size and time.
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
    if (std::FILE* f = std::fopen(path, "rb")) {
        unsigned char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;)
            for (std::size_t i = 0; i < n; ++i) h = (h ^ buf[i]) * 1099511628211ULL;
        std::fclose(f);
    }
    s.hash = h;
    return s;
}

bool ChangedSince(const FileStamp& stamp, const char* path) {
    if (!stamp.known || stamp.path != path) return false;
    return !(StampOf(path) == stamp);
}
