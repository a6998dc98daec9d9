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
// or empty. A settings file brought from Windows is taken as the user meant it: its
// Windows-1251 text is read as such, and a Windows path that does not exist here becomes its
// file name in the current folder. note, when given, then says what was done (UTF-8).
bool ReadSettings(std::string* note = nullptr);
// False when the settings file could not be written; the old one is then untouched.
bool WriteSettings();

constexpr int kDataRows = 10;
constexpr int kCellChars = 62;  // what a cell of the window's grid keeps

// What reading a data file found. The header may be in Windows-1251, as we write it, or in
// UTF-8, as a Linux text editor saves the file; the numbers are the same.
struct DataFileRead {
    enum Kind {
        Nothing,  // missing, empty or blank: an empty table
        Table,    // the header and the rows after it
        Foreign,  // something else: no table of ours, and nothing was changed
    } kind = Nothing;
    int rows = 0;  // the rows the file holds; only the first kDataRows are loaded
};
// The rows a file holds past the table's ten, for the user (UTF-8); empty when none.
std::string SkippedRowsNote(const DataFileRead& read);
// A file that is not a table of this program, named for the user (UTF-8).
std::string ForeignFileNote(const char* path);

// Puts the file's rows into the grid from row 1 on, at most kDataRows; nothing when the file
// is missing or is not a data file. forLoad: the load command's variant, with repaints held
// back until the end. loaded runs once the file's text is in memory and known to be a table
// (or nothing at all), before the first cell is written. A file too big for memory throws an
// Exception with a message for the user before loaded runs, so the table and everything the
// caller would change stay as they were; so does a foreign file, without the exception.
DataFileRead ReadDataFile(TGrid* grid, const char* path, bool forLoad,
                          const std::function<void()>& loaded = {});
// The same reader without a grid, for the command line: the ten rows (index 1 to 10) as the
// window's grid would hold them. False when the file cannot be read at all.
using DataTable = std::array<std::array<std::string, 4>, kDataRows + 1>;
bool ReadDataTable(const char* path, DataTable& table, DataFileRead* read = nullptr);

// Writes rows 1 to 10; false when the file could not be written, the old one untouched.
bool WriteDataFile(TGrid* grid, const char* path);
