// Chromatogram files: open, read and measure both heights, for a run of 1 200 points and one
// of 100 000, as an AIA file and as a text export; and the trace of the long one drawn in the
// window. Files written once, in a temporary folder. An overlapped pair separated by fitting (about
// 300 points in its region, every start included), and the window fitting and redrawing it after a
// window is moved.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

#include "cdf_writer.h"
#include "chromwindow.h"
#include "emg.h"
#include "heights.h"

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

// The same run as a data system's sectioned text export, its intensity in counts of 1 µV
// with the multiplier to mV.
std::string TextFile(int points) {
    const std::string path = dir->path().toStdString() + "/run" + std::to_string(points) + ".txt";
    TwoPeaks p;
    const double step = 4.0 / (points - 1);
    std::vector<double> signal = Sample(p, step, 4.0);
    signal.resize(static_cast<std::size_t>(points), p.base0);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f,
                 "[Header]\r\nApplication Name,Data system\r\n\r\n[Sample Information]\r\n"
                 "Sample Name,Run\r\n\r\n[LC Chromatogram(Detector A-Ch1)]\r\n"
                 "# of Points,%d\r\nIntensity Units,mV\r\nIntensity Multiplier,0.001\r\n"
                 "R.Time (min),Intensity\r\n",
                 points);
    char line[64];
    for (std::size_t i = 0; i < signal.size(); ++i) {
        char* at = std::to_chars(line, line + 32, static_cast<double>(i) * step,
                                 std::chars_format::fixed, 5)
                       .ptr;
        *at++ = ',';
        at = std::to_chars(at, line + 62, std::lround(signal[i] * 1000)).ptr;
        *at++ = '\r', *at++ = '\n';
        std::fwrite(line, 1, static_cast<std::size_t>(at - line), f);
    }
    std::fclose(f);
    return path;
}

void BM_ReadAndMeasureTextExport(benchmark::State& state) {
    const std::string path = TextFile(static_cast<int>(state.range(0)));
    const PeakWindow w[2] = {{2.0, 0.075}, {2.16, 0.075}};
    const HeightSource sources[2] = {HeightSource::Signal, HeightSource::Signal};
    for (auto _ : state) {
        const ChromRead r = ReadChromatogram(path);
        benchmark::DoNotOptimize(MeasurePair(r.chrom, w, sources).h[1].height);
    }
}
BENCHMARK(BM_ReadAndMeasureTextExport)->Arg(1200)->Arg(100000)->Unit(benchmark::kMillisecond);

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

// A run of 100 000 points zoomed by the wheel, in and out about its middle, and painted: the
// trace is recomputed for the range shown at every step.
void BM_ZoomARun(benchmark::State& state) {
    const std::string path = File(static_cast<int>(state.range(0)));
    ChromWindow window(nullptr, "bench");
    window.resize(900, 620);
    window.Open({QString::fromStdString(path)});
    QImage image(window.size(), QImage::Format_ARGB32);
    int k = 0;
    for (auto _ : state) {
        window.ZoomAt(2.0, ++k % 8 < 4 ? 0.8 : 1.25);
        QPainter painter(&image);
        window.render(&painter);
    }
}
BENCHMARK(BM_ZoomARun)->Arg(100000)->Unit(benchmark::kMillisecond);

// Two EMG peaks of one shape (σ 0.02 min, τ 0.014 min) at Rs 0.75, sampled every 0.0015 min,
// with noise of 0.2 % of the taller apex; heights 1:1 or 10:1; with neighbours, one more peak
// of 800 at Rs 1 before the pair, and with two, one more after it. With `wider` the second peak
// and the one after it are that much wider (the second also tails more): peaks of their own
// shapes, as on a real run. The heights are about those named.
CdfSpec EmgPair(double second, int neighbours = 0, double wider = 1, double step = 0.0015) {
    const double sigma = 0.02, tau = 0.014;
    const double apart = 0.75 * 4 * std::hypot(sigma, tau);
    double top = 0, offset = 0;
    for (double x = -sigma; x < tau + 2 * sigma; x += sigma * 1e-4)
        if (const double g = EmgShape(x, 0, sigma, tau); g > top) top = g, offset = x;
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0, 2);
    CdfSpec s;
    s.floatSignal = false;
    s.interval = step * 60;
    for (double t = 0; t <= 8; t += step)
        s.signal.push_back(50 + 20 * t + noise(random) +
                           1000 / top * EmgShape(t, 5 - offset, sigma, tau) +
                           second / top / wider *
                               EmgShape(t, 5 + apart - offset, wider * sigma, wider * wider * tau));
    const double unit = 4 * std::hypot(sigma, tau);
    for (std::size_t i = 0; i < s.signal.size(); ++i) {
        const double t = static_cast<double>(i) * step;
        if (neighbours > 0) s.signal[i] += 800 / top * EmgShape(t, 5 - unit - offset, sigma, tau);
        if (neighbours > 1)
            s.signal[i] +=
                800 / top / wider * EmgShape(t, 5 + apart + unit - offset, wider * sigma, tau);
    }
    return s;
}

void BM_FitPair(benchmark::State& state) {
    const std::string path =
        dir->path().toStdString() + "/emg" + std::to_string(state.range(0)) + ".cdf";
    WriteCdf(path, EmgPair(static_cast<double>(state.range(0))));
    const ChromRead r = ReadChromatogram(path);
    const double apart = 0.75 * 4 * std::hypot(0.02, 0.014);
    const PeakWindow w[2] = {{5, apart / 4}, {5 + apart, apart / 4}};
    int points = 0, starts = 0;
    for (auto _ : state) {
        const PairFit f = FitPair(r.chrom, w);
        benchmark::DoNotOptimize(f.peak[1].height);
        points = static_cast<int>(f.times.size()), starts = f.starts;
    }
    state.counters["points"] = points;
    state.counters["starts"] = starts;
}
BENCHMARK(BM_FitPair)->Arg(1000)->Arg(100)->Unit(benchmark::kMillisecond);

// The pair with a neighbour on either side: a cluster of four components, every start. Its
// peaks of one shape sampled finely (38 points to the first peak's half-height width; first
// argument 10), or the second and the last 1.3 times as wide (13), as a real run has them; at
// that sampling and at a data system's (10 points, second argument).
void BM_FitCluster(benchmark::State& state) {
    const double wider = static_cast<double>(state.range(0)) / 10;
    const auto points = static_cast<double>(state.range(1));
    const std::string path = dir->path().toStdString() + "/cluster" +
                             std::to_string(state.range(0)) + "-" + std::to_string(state.range(1)) +
                             ".cdf";
    WriteCdf(path, EmgPair(1000, 2, wider, EmgHalfWidth(0.02, 0.014) / points));
    const ChromRead r = ReadChromatogram(path);
    const double apart = 0.75 * 4 * std::hypot(0.02, 0.014);
    const PeakWindow w[2] = {{5, apart / 4}, {5 + apart, apart / 4}};
    int fitted = 0, starts = 0, components = 0;
    for (auto _ : state) {
        const PairFit f = FitPair(r.chrom, w);
        benchmark::DoNotOptimize(f.peak[1].height);
        fitted = static_cast<int>(f.times.size()), starts = f.starts;
        components = static_cast<int>(f.components.size());
        if (!f.ok) state.SkipWithError(f.message.c_str());
    }
    state.counters["points"] = fitted;
    state.counters["starts"] = starts;
    state.counters["components"] = components;
}
BENCHMARK(BM_FitCluster)
    ->Args({10, 38})
    ->Args({13, 38})
    ->Args({13, 10})
    ->Unit(benchmark::kMillisecond);

// A window moved with the fit chosen: fitted again, and the window painted.
void BM_MoveAWindowWithTheFit(benchmark::State& state) {
    const std::string path = dir->path().toStdString() + "/emgwindow.cdf";
    WriteCdf(path, EmgPair(1000));
    const double apart = 0.75 * 4 * std::hypot(0.02, 0.014);
    ChromWindow window(nullptr, "bench");
    window.resize(900, 620);
    window.Open({QString::fromStdString(path)});
    window.SetWindow(0, {5, apart / 4});
    window.SetWindow(1, {5 + apart, apart / 4});
    window.SetSource(0, HeightSource::Fit);
    QImage image(window.size(), QImage::Format_ARGB32);
    int k = 0;
    for (auto _ : state) {
        window.SetWindow(1, {5 + apart + (++k % 2 ? 0.002 : 0), apart / 4});
        // The fit runs away from the window: until its heights are shown.
        while (window.Model().Busy())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QPainter painter(&image);
        window.render(&painter);
    }
}
BENCHMARK(BM_MoveAWindowWithTheFit)->Unit(benchmark::kMillisecond);

// A step to the next file and back, between a run of 152 points near a million and one of
// 6 400 points of a few units, zoomed in, each painted: the axes change scale by a million
// both ways. No step may hold the window for more than 50 ms.
void BM_StepBetweenScales(benchmark::State& state) {
    TwoPeaks small;
    small.h1 = 1.2, small.h2 = 0.8, small.base0 = 0.01, small.slope = 0.002;
    CdfSpec fine;
    fine.signal = Sample(small, 0.005, 32.0);
    fine.interval = 0.3;
    TwoPeaks large;
    large.h1 = 1.6e6, large.h2 = 9e5, large.base0 = 2e4, large.slope = 1e3, large.sigma = 0.2;
    large.t1 = 6, large.t2 = 7.5;
    CdfSpec coarse;
    coarse.signal = Sample(large, 0.1, 15.1);
    coarse.interval = 6;
    const std::string a = dir->path().toStdString() + "/coarse.cdf",
                      b = dir->path().toStdString() + "/fine.cdf";
    WriteCdf(a, coarse);
    WriteCdf(b, fine);
    ChromWindow window(nullptr, "bench-steps");
    window.resize(900, 620);
    window.Open({QString::fromStdString(a), QString::fromStdString(b)});
    window.ZoomAt(2, 0.01);
    QImage image(window.size(), QImage::Format_ARGB32);
    int k = 0;
    for (auto _ : state) {
        window.ShowFile(++k % 2);
        QPainter painter(&image);
        window.render(&painter);
    }
}
BENCHMARK(BM_StepBetweenScales)->Unit(benchmark::kMillisecond);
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
