// What every chromatogram reader shares: the run as read, the file's name for messages, the
// channels of a file that holds several, and the shape of a refusal.
#pragma once

#include <string>
#include <vector>

#include "trace.h"

// Files larger than this are refused before they are read: no chromatogram is near it, and
// reading one would only exhaust memory.
constexpr long long kMaxChromFileBytes = 256LL << 20;

struct ChromRead {
    bool ok = false;
    std::string message;  // UTF-8, for the user, when not ok
    Chromatogram chrom;
    // The file's detector channels by the names it gives them, in its order (empty for a
    // file that names none), and the one read, counted from 1 (0 when nothing was read).
    std::vector<std::string> channels;
    int channel = 0;
    std::string channelName;  // the channel read, as the file names it; empty when it does not
    // The file holds several channels and none was chosen: the message lists them.
    bool needsChannel = false;
};

// The file's name without its folders.
inline std::string BaseName(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

inline std::string Damaged(const std::string& name) {
    return "Файл " + name + " не читается как netCDF: он обрезан или поврежден.";
}

inline std::string TooBig(const std::string& name, long long size) {
    return "Файл " + name + " слишком велик для хроматограммы (" + std::to_string(size >> 20) +
           " МБ).";
}

inline ChromRead Fail(const std::string& message) {
    ChromRead r;
    r.message = message;
    return r;
}
