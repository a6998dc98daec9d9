// Redrawing the calibration plot after a committed cell: the engine's fits, the series
// refilled and both charts painted, on a ten-row table.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plotwindow.h"

static void BM_RedrawAfterACommittedCell(benchmark::State& state) {
    CalibTable table;
    char cell[32];
    auto text = [&](const char* format, double v) {
        std::snprintf(cell, sizeof cell, format, v);
        return std::string(cell);
    };
    for (int r = 1; r <= 10; ++r)
        table.rows.push_back({text("%g", 1 + r % 3),
                              text("%g", 10.0 * (1 + r % 3) + 2 * r + 0.1 * (r % 4)), text("%g", r),
                              text("%g", 5.0 * r + 1 + r % 3)});
    PlotWindow w(nullptr);
    w.show();
    QApplication::processEvents();
    int k = 0;
    for (auto _ : state) {
        table.rows[4][1] = text("%g", 20 + (++k % 7));  // the cell just committed
        w.Show(BuildPlotData(FitCalibration(table), true, {true, 2, 3}));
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
