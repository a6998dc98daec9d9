// A calibration table for the engine's tests: rows of four cell texts behind the seam the
// main window connects to its grid.
#pragma once

#include <string>
#include <vector>

#include "strutil.h"
#include "ukmas.h"

struct FakeGrid {
    std::vector<std::vector<std::string>> rows;  // data rows; grid row r is rows[r - 1]
    std::string status = "<untouched>";

    explicit FakeGrid(std::vector<std::vector<std::string>> r) : rows(std::move(r)) {
        Seams.rowCount = [this] { return static_cast<int>(rows.size()) + 1; };
        Seams.cell = [this](int c, int r, char* buf, int size) {
            const auto& row = rows.at(r - 1);
            CopyN(buf, c < static_cast<int>(row.size()) ? row[c].c_str() : "", size - 1);
        };
        Seams.status = [this](const char* t) { status = t; };
    }
    ~FakeGrid() { Seams = {}; }
};
