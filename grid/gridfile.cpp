/*
 * Moves calibration rows between a grid and a table, with the file reading and writing left to the
 * table functions. Row 0 of the grid is the title, so grid row r is table row r - 1 in both
 * directions. Loading goes file, table, grid, and saving runs the other way.
 */
#include "gridfile.h"

#include <algorithm>
#include <cstdlib>

#include "grid.h"
#include "strutil.h"

CalibTable TableOf(TGrid* grid) {
    CalibTable t;
    for (int row = 1; row < grid->RowCount(); ++row) {
        t.rows.push_back(grid->RowCells(row));
        t.excluded.push_back(grid->Excluded(row));
    }
    return t;
}

DataFileRead ReadDataFile(TGrid* grid, const char* path, bool forLoad,
                          const std::function<void()>& loaded) {
    CalibTable table;
    const DataFileRead read = ReadDataTable(path, table, loaded);
    // Returns before any cell or the Closed flag is touched.
    if (read.kind == DataFileRead::Foreign) return read;
    // Only the rows the file gave: the others keep what the grid holds.
    const int rows = std::min(read.rows, kDataRows);
    if (forLoad && rows > 0) grid->Closed = 1;
    PutTable(grid, table, rows);
    if (forLoad) {
        // Lowered before AutoPut, so that call already sees the grid open again.
        grid->Closed = 0;
        grid->AutoPut();
    }
    return read;
}

void PutTable(TGrid* grid, const CalibTable& table, int rows) {
    const NoticesHeld held(grid);
    // The table may hold fewer rows than asked for, and the smallest bound keeps the indexing
    // below in range.
    rows = std::min({rows, kDataRows, static_cast<int>(table.rows.size())});
    for (int row = 1; row <= rows; ++row) {
        const auto at = static_cast<std::size_t>(row - 1);
        for (int col = 0; col < 4; ++col)
            grid->PutCell(col, row, table.rows[at][static_cast<std::size_t>(col)].c_str());
        grid->SetExcluded(row, table.Excluded(at));
    }
    if (rows > 0) grid->CellsChanged(-1, -1);
}

bool WriteDataFile(TGrid* grid, const char* path) {
    return WriteDataTable(TableOf(grid), path);
}
