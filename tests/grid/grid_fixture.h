// A grid set up as the main window sets up its own: four equal columns, cell mode,
// eleven rows.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "grid.h"

inline std::string Cell(TGrid& g, int col, int row) {
    char buf[600] = "<untouched>";
    g.GetCell(col, row, buf);
    return buf;
}

inline std::unique_ptr<TGrid> MakeGrid(int cols = 4, int rows = 11, bool cellMode = true) {
    auto g = std::make_unique<TGrid>(nullptr);
    g->SetColCount(cols);
    if (cellMode) g->SetOptions(g->Options() & ~goRowSelect);
    g->InitCell(rows);
    g->SetRowCount(rows);
    return g;
}

// Fills rows 1..n-1 with "r<row>c<col>".
inline void Fill(TGrid& g) {
    char text[32];
    for (int r = 1; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) {
            std::snprintf(text, sizeof text, "r%dc%d", r, c);
            g.PutCell(c, r, text);
        }
}
