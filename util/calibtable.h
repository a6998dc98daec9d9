// The calibration table as text: the rows of four cells (C1, H1, C2, H2) as they were typed
// or read from a data file, table row 1 first, and which rows the user left out of the
// calculation. The window's grid, a data file read for the command line and the tests each
// give one of these; it is read into numbers once (ReadCalibRows), and the calibration is
// fitted from the rows read.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <vector>

constexpr int kDataRows = 10;  // the rows of the window's table and of a data file

struct CalibTable {
    using Row = std::array<std::string, 4>;
    std::vector<Row> rows;
    // Rows left out of every calculation, by index into rows; a row past its end counts.
    std::vector<bool> excluded = {};

    bool Excluded(std::size_t row) const { return row < excluded.size() && excluded[row]; }
    void Exclude(std::size_t row, bool out = true) {
        if (excluded.size() <= row) excluded.resize(row + 1, false);
        excluded[row] = out;
    }
};

// Every cell holds something besides blanks: only such a row is a calibration point, and only
// such a row can be left out.
inline bool RowComplete(const CalibTable::Row& row) {
    for (const std::string& cell : row)
        if (cell.find_first_not_of(' ') == std::string::npos) return false;
    return true;
}

// A complete row read into numbers, as the calculation reads its cells (ReadCell).
struct CalibRow {
    int number = 0;             // its row in the table, from 1
    std::array<double, 4> v{};  // C1, H1, C2, H2
    bool excluded = false;      // left out of the calculation
    CalibTable::Row cells;      // as written
};

// The table's complete rows, in table order, each read once.
std::vector<CalibRow> ReadCalibRows(const CalibTable& table);
