// Replacing a file without ever losing the one it replaces: the bytes go to a temporary
// file beside it, are flushed to disk, and take the file's place in one rename.
#pragma once

#include <cstddef>

// False when the file could not be written; the old file is then exactly as it was and
// no temporary file is left behind. A target that exists but is not a regular file (a
// directory, a device) is refused; a symbolic link has its target replaced.
bool SaveFileSafely(const char* path, const char* data, std::size_t size);

// Told of each step that makes a save durable, as it happens: "fsync" once the new file's
// bytes are on disk, "rename" just before the new file takes the old one's place, "fsync
// directory" once the rename is. Lets tests check the order, or stop the process at a step.
extern void (*SaveStep)(const char* step);
