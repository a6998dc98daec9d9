// The grid and the calibration table as text: the table a grid holds, a data file put into a
// grid, and a grid written to a data file.
#pragma once

#include <functional>

#include "calibtable.h"
#include "datafile.h"

class TGrid;

// The data rows of the grid (row 1 on).
CalibTable TableOf(TGrid* grid);

// Puts the file's rows into the grid from row 1 on; nothing when the file is not a data
// file. forLoad: the load command's variant, with repaints held back until the end. loaded
// runs as ReadDataTable says: once the file is known to be a table (or nothing), before the
// first cell is written.
DataFileRead ReadDataFile(TGrid* grid, const char* path, bool forLoad,
                          const std::function<void()>& loaded = {});

// Puts the table's first rows (at most kDataRows) into the grid from row 1 on, with their marks;
// one table-changed notice follows.
void PutTable(TGrid* grid, const CalibTable& table, int rows);
// Writes rows 1 to 10; false when the file could not be written, the old one untouched.
bool WriteDataFile(TGrid* grid, const char* path);
