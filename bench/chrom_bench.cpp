// Chromatogram files: open, read and measure both heights, for a run of 1 200 points and one
// of 100 000; and the trace of the long one drawn in the window. Files written once, in a
// temporary folder.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <string>

#include "cdf_writer.h"
#include "chromfile.h"
#include "chromwindow.h"

namespace {
QTemporaryDir* dir = nullptr;

std::string File(int points) {
    const std::string path = dir->path().toStdString() + "/run" + std::to_string(points) + ".cdf";
    TwoPeaks p;
    CdfSpec s;
    const double step = 4.0 / (points - 1);
    s.signal = Sample(p, step, 4.0);
    s.signal.resize(static_cast<std::size_t>(points), p.base0);
    s.interval = step * 60;
    s.peaks = std::vector<CdfPeak>{{"A", p.t1 * 60, p.h1}, {"B", p.t2 * 60, p.h2}};
    WriteCdf(path, s);
    return path;
}

void BM_ReadAndMeasure(benchmark::State& state) {
    const std::string path = File(static_cast<int>(state.range(0)));
    const PeakWindow w[2] = {{2.0, 0.075}, {2.16, 0.075}};
    const HeightSource sources[2] = {HeightSource::Signal, HeightSource::Signal};
    for (auto _ : state) {
        const ChromRead r = ReadChromatogram(path);
        benchmark::DoNotOptimize(MeasurePair(r.chrom, w, sources).h[1].height);
    }
}
BENCHMARK(BM_ReadAndMeasure)->Arg(1200)->Arg(100000)->Unit(benchmark::kMillisecond);

// Shown in the window and painted whole, as the screen would get it.
void BM_DrawTraceInTheWindow(benchmark::State& state) {
    const std::string path = File(static_cast<int>(state.range(0)));
    ChromWindow window(nullptr, "bench");
    window.resize(900, 620);
    QImage image(window.size(), QImage::Format_ARGB32);
    for (auto _ : state) {
        window.Open({QString::fromStdString(path)});
        QPainter painter(&image);
        window.render(&painter);
    }
}
BENCHMARK(BM_DrawTraceInTheWindow)->Arg(100000)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir temporary;
    dir = &temporary;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
