// A calibration table for the engine's tests, written as rows of cell texts; a row may give
// fewer than four cells, the rest being empty.
#pragma once

#include <string>
#include <vector>

#include "calibbuilder.h"
#include "calibtable.h"

struct TestTable {
    std::vector<std::vector<std::string>> rows;  // table row r is rows[r - 1]

    explicit TestTable(std::vector<std::vector<std::string>> r) : rows(std::move(r)) {}
    CalibTable Table() const {
        CalibTable t;
        for (const auto& row : rows) {
            CalibTable::Row cells;
            for (std::size_t c = 0; c < 4 && c < row.size(); ++c) cells[c] = row[c];
            t.rows.push_back(cells);
        }
        return t;
    }
};
