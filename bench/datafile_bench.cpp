// Loading a data file of many lines into the main window's grid: the time should grow in
// step with the file (10 thousand, 100 thousand, 1 million lines).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <cstdio>
#include <memory>
#include <string>

#include "ansistring.h"
#include "datafile.h"
#include "grid.h"
#include "gridfile.h"

namespace {
// The name carries the line count, so each size has a file of its own; the caller removes it. The
// first field runs from 1,5 to 1000,5 and starts again: i = 1000 gives 1,5 once more.
std::string MakeFile(long lines) {
    std::string path =
        QDir::tempPath().toStdString() + "/virdan-bench-" + std::to_string(lines) + ".dbp";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string header = DataHeader() + "\r\n";
    std::fwrite(header.data(), 1, header.size(), f);
    for (long i = 0; i < lines; ++i) std::fprintf(f, "%ld,5 12 3 4\r\n", i % 1000 + 1);
    std::fclose(f);
    return path;
}

void BM_ReadDataFile(benchmark::State& state) {
    const long lines = state.range(0);
    const std::string path = MakeFile(lines);
    auto g = std::make_unique<TGrid>(nullptr);
    g->SetColCount(4);
    g->SetOptions(g->Options() & ~goRowSelect);
    g->InitCell(11);
    g->SetRowCount(11);
    // One grid serves all passes, so later passes start from what the one before left in it.
    for (auto _ : state) ReadDataFile(g.get(), path.c_str(), state.range(1) != 0);
    // Reported as lines per second, growth in step with the file shows as a steady rate across the
    // three sizes.
    state.SetItemsProcessed(state.iterations() * lines);
    std::remove(path.c_str());
}
BENCHMARK(BM_ReadDataFile)
    ->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})
    ->ArgNames({"lines", "load"})
    ->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    // The final 0 keeps a platform already set in the environment. QApplication reads the variable
    // as it is constructed, so this goes first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
