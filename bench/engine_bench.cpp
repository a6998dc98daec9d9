// The calculation without the grid: closing a ten-point table, both straight lines and the
// solver, as one "Расчет" does after reading the cells.
#include <benchmark/benchmark.h>

#include "ukmas.h"

static void BM_Calculation(benchmark::State& state) {
    ukmas t;
    for (auto _ : state) {
        t.Empty();
        for (int i = 1; i <= 10; ++i) t.AddRow(1, 10 + 2.0 * i + (i % 3) * 0.1, i, 5.0 * i + 1);
        t.Close();
        bool ok = t.FitLine(0) && t.FitLine(1);
        t.StraightMode = static_cast<unsigned char>(state.range(0));
        ok = ok && t.SolveConc(26, 17);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(t.Conc1);
    }
}
BENCHMARK(BM_Calculation)->Arg(1)->Arg(0)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
