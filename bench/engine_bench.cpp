// The calculation without the grid: closing a ten-point table, both straight lines and the
// solver, as one "Расчет" does after reading the cells.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "calculate.h"
#include "calibbuilder.h"
#include "calibcheck.h"
#include "uncertainty.h"

static void BM_Calculation(benchmark::State& state) {
    CalibBuilder t;
    std::vector<CalibPoint> points;
    for (auto _ : state) {
        t.Empty();
        for (int i = 1; i <= 10; ++i) t.AddRow(1, 10 + 2.0 * i + (i % 3) * 0.1, i, 5.0 * i + 1);
        t.Close();
        bool ok = t.FitLine(0) && t.FitLine(1);
        points.clear();
        t.Rewind();
        while (t.Next()) points.push_back(*t.Current);
        const CalibLines k{
            points.data(), static_cast<int>(points.size()), t.RatioMin(),
            t.RatioMax(),  {t.Slope(0), t.Slope(1)},        {t.Intercept(0), t.Intercept(1)}};
        double c1 = 0, c2 = 0;
        ok = ok && SolveOnLines(k, state.range(0) == 1, 26, 17, c1, c2);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(c1);
    }
}
BENCHMARK(BM_Calculation)->Arg(1)->Arg(0)->Repetitions(5)->ReportAggregatesOnly(true);

// The window's «Расчет» from its table, without and with the uncertainty of the result.
static void BM_CalculateFromTable(benchmark::State& state) {
    CalibTable table;
    for (int i = 1; i <= 10; ++i)
        table.rows.push_back({"1", std::to_string(10 + 2.0 * i + (i % 3) * 0.1), std::to_string(i),
                              std::to_string(5.0 * i + 1)});
    const bool withUncertainty = state.range(0) != 0;
    for (auto _ : state) {
        const FittedCalibration fitted = FitCalibration(table);
        const CalcOutcome r = Calculate(fitted, "26", "17", true);
        benchmark::DoNotOptimize(r.c1);
        if (withUncertainty) {
            const ResultUncertainty u = UncertaintyModel(fitted).Of(true, r.c1, r.c2);
            benchmark::DoNotOptimize(u.U1);
        }
    }
}
BENCHMARK(BM_CalculateFromTable)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"uncertainty"})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The calibration checked against its ten mixtures: each back and without itself (eleven
// calibrations), both models.
static void BM_CheckTenRows(benchmark::State& state) {
    CalibTable table;
    for (int i = 1; i <= 10; ++i)
        table.rows.push_back({"1", std::to_string(10 + 2.0 * i + (i % 3) * 0.1), std::to_string(i),
                              std::to_string(5.0 * i + 1)});
    for (auto _ : state) {
        const CalibrationCheck c = CheckCalibration(FitCalibration(table), state.range(0) != 0);
        benchmark::DoNotOptimize(c.rows.data());
    }
}
BENCHMARK(BM_CheckTenRows)
    ->Arg(1)
    ->Arg(0)
    ->ArgNames({"straight"})
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
