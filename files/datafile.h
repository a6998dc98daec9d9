// The data file (the calibration table, "[Данные virdn]" and ten lines of four cells,
// Windows-1251, CR LF) and the settings file "virdn.ini" (the path of the current data file).
#pragma once

#include <climits>
#include <filesystem>
#include <functional>
#include <string>

#include "calibtable.h"

// Room for the platform's longest path. File names are the file system's own bytes.
constexpr int kMaxPath = PATH_MAX;

constexpr const char* kSettingsFile = "virdn.ini";
constexpr const char* kDefaultDataFile = "default.dbp";

// The settings file's data file: "default.dbp" (and not named) when the file is missing or
// empty. A settings file brought from Windows is taken as the user meant it: its Windows-1251
// text is read as such, and a Windows path that does not exist here becomes its file name in
// the current folder; the note (UTF-8) then says what was done.
struct SettingsRead {
    bool named = false;
    std::string path;
    std::string note;
};
SettingsRead ReadSettingsFile();
// Names dataFile as the current data file; false when the settings file could not be
// written, the old one then untouched.
bool WriteSettings(const std::filesystem::path& dataFile);

constexpr int kCellChars = 62;  // what a cell of the window's grid keeps
// The data file's header line, as a text of ours (UTF-8), and as it stands in the file
// (Windows-1251).
constexpr const char* kDataHeaderText = "[Данные virdn]";
std::string DataHeader();

// What reading a data file found. The header may be in Windows-1251, as we write it, or in
// UTF-8, as a Linux text editor saves the file; the numbers are the same.
struct DataFileRead {
    enum Kind {
        Missing,  // no file that can be opened: an empty table
        Nothing,  // empty or blank: an empty table
        Table,    // the header and the rows after it
        Foreign,  // something else: no table of ours, and nothing was changed
    } kind = Nothing;
    int rows = 0;  // the rows the file holds; only the first kDataRows are loaded
};
// The rows a file holds past the table's ten, for the user (UTF-8); empty when none.
std::string SkippedRowsNote(const DataFileRead& read);
// A file that is not a table of this program, named for the user (UTF-8).
std::string ForeignFileNote(const char* path);

// Reads the file's rows into a table of kDataRows rows, as the window's grid would hold
// them (a cell keeps kCellChars characters), with the rows marked as left out; rows past the
// tenth are only counted. loaded
// runs once the file's text is in memory and known to be a table, or nothing at all, before
// the table is touched. A file too big for memory throws an Exception with a message for the
// user before loaded runs, so the table and everything the caller would change stay as they
// were; a foreign file leaves them so too, without the exception.
DataFileRead ReadDataTable(const char* path, CalibTable& table,
                           const std::function<void()>& loaded = {});

// The fifth field of a row left out of the calculation. A reader that takes four fields sees
// the row as it always did.
constexpr const char* kExcludedMark = "#";

// Writes the table's first kDataRows rows as the header and one line of four cells each,
// then " #" on a complete row left out; false when the file could not be written, the old
// one untouched.
bool WriteDataTable(const CalibTable& table, const char* path);
