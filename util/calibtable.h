// The calibration table as text: the rows of four cells (C1, H1, C2, H2) as they were typed
// or read from a data file, table row 1 first. The window's grid, a data file read for the
// command line and the tests each give the engine one of these.
#pragma once

#include <array>
#include <string>
#include <vector>

constexpr int kDataRows = 10;  // the rows of the window's table and of a data file

struct CalibTable {
    using Row = std::array<std::string, 4>;
    std::vector<Row> rows;
};
