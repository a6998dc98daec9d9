// What the user typed and has not saved, kept on disk as it is typed: the table and both
// height fields, so that a crash or a killed program loses none of it. One file per data
// file, in the user's state folder; the next start offers it back.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>
#include <string>

#include "calibtable.h"

struct Recovery {
    std::string dataFile;  // the data file the table belongs to (the file system's bytes)
    CalibTable table;      // cells as the grid holds them (Windows-1251)
    std::string h1, h2;    // the height fields' texts, likewise
};

// The folder the recovery files are kept in: $XDG_STATE_HOME/virdan, by default
// ~/.local/state/virdan; under QStandardPaths' test mode a folder of the tests' own.
QString RecoveryFolder();
// The recovery file of a data file (named by its absolute path) in that folder.
QString RecoveryPath(const QString& folder, const std::string& dataFile);
// The recovery file of a new table not yet saved, one for each working folder.
QString UntitledRecoveryPath(const QString& folder);

// Writes the file whole (the old one stays until the new one is complete); false when it
// could not be written.
bool WriteRecovery(const QString& path, const Recovery& r);
// Reads one back; nothing when there is none or it is not a recovery file.
std::optional<Recovery> ReadRecovery(const QString& path);
// When the file was last written; invalid when there is none.
QDateTime RecoveryTime(const QString& path);
