// What a file was when this program last read or wrote it: enough to tell, before replacing
// it, that another program (or another window of ours) has written it since.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct FileStamp {
    std::string path;    // as the program names the file
    bool known = false;  // taken at all
    bool exists = false;
    long long size = 0;
    long long modified = 0;  // nanoseconds since the epoch
    std::uint64_t hash = 0;  // of its bytes
    bool operator==(const FileStamp&) const = default;
};

// The file as it is now.
FileStamp StampOf(const char* path);

// True when the file at the stamp's path is no longer what the stamp says; false for a stamp
// never taken or taken of another path.
bool ChangedSince(const FileStamp& stamp, const char* path);
