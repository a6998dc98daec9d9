// Redrawing the calibration plot after a committed cell: the engine's fits, the series
// refilled and both charts painted, on a ten-row table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "plotwindow.h"
#include "strutil.h"
#include "ukmas.h"

namespace {
char g_cells[11][4][16];
}

static void BM_RedrawAfterACommittedCell(benchmark::State& state) {
    for (int r = 1; r <= 10; ++r) {
        std::snprintf(g_cells[r][0], 16, "%d", 1 + r % 3);
        std::snprintf(g_cells[r][1], 16, "%g", 10.0 * (1 + r % 3) + 2 * r + 0.1 * (r % 4));
        std::snprintf(g_cells[r][2], 16, "%d", r);
        std::snprintf(g_cells[r][3], 16, "%g", 5.0 * r + 1 + r % 3);
    }
    Seams.rowCount = [] { return 11; };
    Seams.cell = [](int c, int r, char* buf, int size) { CopyN(buf, g_cells[r][c], size - 1); };
    PlotWindow w(nullptr);
    w.show();
    QApplication::processEvents();
    int k = 0;
    for (auto _ : state) {
        std::snprintf(g_cells[5][1], 16, "%d", 20 + (++k % 7));  // the cell just committed
        w.Show(BuildPlotData(true, {true, 2, 3}));
        QApplication::processEvents();
        w.repaint();
    }
}
BENCHMARK(BM_RedrawAfterACommittedCell)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
