// What the reader's two halves share: the run as read, the file's name for messages and the
// shape of a refusal. The checks on the bytes live in the program, the library's calls in the
// module.
#pragma once

#include <string>

#include "trace.h"

struct ChromRead {
    bool ok = false;
    std::string message;  // UTF-8, for the user, when not ok
    Chromatogram chrom;
};

// The file's name without its folders.
inline std::string BaseName(const std::string& path) {
    const std::size_t cut = path.find_last_of('/');
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

inline std::string Damaged(const std::string& name) {
    return "Файл " + name + " не читается как netCDF: он обрезан или поврежден.";
}

inline ChromRead Fail(const std::string& message) {
    ChromRead r;
    r.message = message;
    return r;
}
