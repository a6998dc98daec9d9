/*
 * Reads the complete rows of a calibration table into numbers, keeping left-out rows but marking
 * them.
 */
#include "calibtable.h"

#include "numberread.h"

std::vector<CalibRow> ReadCalibRows(const CalibTable& table) {
    std::vector<CalibRow> rows;
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const CalibTable::Row& cells = table.rows[r];
        if (!RowComplete(cells)) continue;
        CalibRow row;
        // Counted over the whole table: with row 2 blank, the next row is still 3.
        row.number = static_cast<int>(r) + 1;
        for (std::size_t c = 0; c < 4; ++c) row.v[c] = ReadCell(cells[c]);
        row.excluded = table.Excluded(r);
        row.cells = cells;
        rows.push_back(std::move(row));
    }
    return rows;
}
