// Replacing a file without ever losing the one it replaces: the bytes go to a temporary
// file beside it, are flushed to disk, and take the file's place in one rename.
#pragma once

#include <cstddef>

// False when the file could not be written; the old file is then exactly as it was and
// no temporary file is left behind. A target that exists but is not a regular file (a
// directory, a device) is refused; a symbolic link has its target replaced.
bool SaveFileSafely(const char* path, const char* data, std::size_t size);

// Called after the bytes are on disk and before the rename; lets tests stop the process
// right there.
extern void (*SaveBeforeRename)();
