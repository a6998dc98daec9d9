// The data file (the calibration table, "[Данные virdn]" and ten lines of four cells,
// Windows-1251, CR LF) and the settings file "virdn.ini" (the path of the current data file).
#pragma once

#include <array>
#include <climits>
#include <functional>
#include <string>

class TGrid;

// Room for the platform's longest path. File names are the file system's own bytes.
constexpr int kMaxPath = PATH_MAX;
extern char DataFileName[kMaxPath];

constexpr const char* kSettingsFile = "virdn.ini";
constexpr const char* kDefaultDataFile = "default.dbp";

// Fills DataFileName from the settings file; false (and "default.dbp") when it is missing
// or empty.
bool ReadSettings();
// False when the settings file could not be written; the old one is then untouched.
bool WriteSettings();

// Puts the file's rows into the grid from row 1 on; nothing when the file or its header
// is missing. forLoad: the load command's variant, with repaints held back until the end.
// loaded runs once the file's text is in memory, before the first cell is written. A file
// too big for memory throws an Exception with a message for the user before loaded runs,
// so the table and everything the caller would change stay as they were.
void ReadDataFile(TGrid* grid, const char* path, bool forLoad,
                  const std::function<void()>& loaded = {});
// The same reader without a grid, for the command line: the ten rows (index 1 to 10) as the
// window's grid would hold them. False when the file cannot be read at all.
constexpr int kDataRows = 10;
constexpr int kCellChars = 62;  // what a cell of the window's grid keeps
using DataTable = std::array<std::array<std::string, 4>, kDataRows + 1>;
bool ReadDataTable(const char* path, DataTable& table);

// Writes rows 1 to 10; false when the file could not be written, the old one untouched.
bool WriteDataFile(TGrid* grid, const char* path);
