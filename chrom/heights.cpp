#include "heights.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cluster.h"
#include "numbers.h"
#include "shown.h"

namespace {
// A time on a window's edge is inside it, the last bit of rounding forgiven.
double Slack(const PeakWindow& w) {
    return 1e-9 * std::max({1.0, std::fabs(w.From()), std::fabs(w.To())});
}
bool Inside(double t, const PeakWindow& w) {
    return t >= w.From() - Slack(w) && t <= w.To() + Slack(w);
}

PeakHeight FromTable(const Chromatogram& c, const PeakWindow& w) {
    PeakHeight h;
    int found = 0;
    double nearest = 0;
    for (std::size_t i = 0; i < c.peaks.size(); ++i) {
        const ChromPeak& p = c.peaks[i];
        if (!p.height || !Inside(p.time, w)) continue;
        ++found;
        // The peak the user pointed at is the one nearest the time chosen; of two as near,
        // the higher.
        const double off = std::fabs(p.time - w.Time());
        if (h.tablePeak < 0 || off < nearest || (off == nearest && *p.height > h.height)) {
            h.tablePeak = static_cast<int>(i);
            h.height = *p.height;
            h.apexTime = p.time;
            nearest = off;
        }
    }
    h.source = HeightSource::Table;
    h.ok = found > 0;
    if (!h.ok)
        h.message = "В таблице пиков нет пика с высотой в окне " + SpanText(w) + ".";
    else if (found > 1)
        h.message = "В окне " + std::to_string(found) + " пика таблицы: взят ближайший к " +
                    MinutesText(w.Time()) + " мин.";
    return h;
}

// The vertex of the parabola through three points, when it is a maximum between them and no
// lower than the middle point, as it must be; else the middle point stands.
void Vertex(const double t[3], const double y[3], double& at, double& top) {
    at = t[1], top = y[1];
    const double d1 = (y[1] - y[0]) / (t[1] - t[0]), d2 = (y[2] - y[1]) / (t[2] - t[1]);
    const double a = (d2 - d1) / (t[2] - t[0]);
    if (!(a < 0) || !std::isfinite(a)) return;
    const double b = d1 - a * (t[0] + t[1]);
    const double v = -b / (2 * a);
    if (!(v >= t[0] && v <= t[2])) return;
    const double value = y[0] + (v - t[0]) * (d1 + a * (v - t[1]));
    if (std::isfinite(value) && value >= y[1]) at = v, top = value;
}

// The run's noise, computed once however many windows ask for it.
class Noise {
  public:
    explicit Noise(const Chromatogram& c) : c_(c) {}
    double operator()() {
        if (!value_) value_ = BaselineNoise(c_);
        return *value_;
    }

  private:
    const Chromatogram& c_;
    std::optional<double> value_;
};

PeakHeight FromSignal(const Chromatogram& c, const PeakWindow& w, Noise& runNoise) {
    PeakHeight h;
    h.source = HeightSource::Signal;
    const auto begin = std::lower_bound(c.times.begin(), c.times.end(), w.From() - Slack(w));
    const auto end = std::upper_bound(c.times.begin(), c.times.end(), w.To() + Slack(w));
    const auto from = static_cast<std::size_t>(begin - c.times.begin()),
               to = static_cast<std::size_t>(end - c.times.begin());
    if (c.times.empty() || w.To() < c.times.front() || w.From() > c.times.back()) {
        h.message = "Окно " + SpanText(w) + " вне времени записи.";
        return h;
    }
    if (to < from + 7) {
        h.message = "В окне " + SpanText(w) + " слишком мало точек сигнала.";
        return h;
    }
    // The baseline: through the means of the three points at each edge.
    double bt[2] = {0, 0}, by[2] = {0, 0};
    for (int k = 0; k < 3; ++k) {
        bt[0] += c.times[from + static_cast<std::size_t>(k)] / 3;
        by[0] += c.signal[from + static_cast<std::size_t>(k)] / 3;
        bt[1] += c.times[to - 1 - static_cast<std::size_t>(k)] / 3;
        by[1] += c.signal[to - 1 - static_cast<std::size_t>(k)] / 3;
    }
    auto base = [&](double t) { return by[0] + (by[1] - by[0]) * (t - bt[0]) / (bt[1] - bt[0]); };
    // The apex: the highest point above the baseline, then the parabola through it and its
    // neighbours.
    std::size_t top = from;
    for (std::size_t i = from; i < to; ++i)
        if (c.signal[i] - base(c.times[i]) > c.signal[top] - base(c.times[top])) top = i;
    // The parabola goes through the heights above the baseline, whose highest point it refines.
    double at = c.times[top], above = c.signal[top] - base(at);
    if (top > from && top + 1 < to) {
        const double t[3] = {c.times[top - 1], c.times[top], c.times[top + 1]};
        const double y[3] = {c.signal[top - 1] - base(t[0]), above, c.signal[top + 1] - base(t[2])};
        Vertex(t, y, at, above);
    }
    h.apexTime = at;
    h.height = above;
    h.apexValue = above + base(at);
    for (int k = 0; k < 2; ++k) h.baseTime[k] = bt[k], h.baseValue[k] = by[k];
    // A peak rises inside the window, above its edges, by more than the rounding of the
    // values stored.
    double scale = 0;
    for (std::size_t i = from; i < to; ++i) scale = std::max(scale, std::fabs(c.signal[i]));
    if (top < from + 3 || top + 3 >= to || !(h.height > 1e-6 * scale) || !std::isfinite(h.height) ||
        !std::isfinite(h.apexValue)) {
        h.message =
            "В окне " + SpanText(w) + " нет пика: сигнал не поднимается над базовой линией.";
        return h;
    }
    // Above the baseline's noise by the usual limit of detection, or no peak at all.
    const double noise = runNoise();
    if (h.height < kDetectionLimit * noise) {
        h.message = "В окне " + SpanText(w) + " нет пика выше шума (высота " +
                    HeightText(h.height, ',') + ", шум " + HeightText(noise, ',') + ").";
        return h;
    }
    // A baseline that passes above the signal, over three points in a row by more than the
    // noise allows, was drawn from a window's edge on a peak: the height from it is wrong, not
    // merely low.
    const double below = std::max(kDetectionLimit * noise, 0.01 * h.height);
    int run = 0;
    for (std::size_t i = from; i < to; ++i)
        if (run = base(c.times[i]) - c.signal[i] > below ? run + 1 : 0; run == 3) {
            h.message = "В окне " + SpanText(w) + " базовая линия проходит выше сигнала (на " +
                        HeightText(base(c.times[i]) - c.signal[i], ',') + " в " +
                        MinutesText(c.times[i]) + " мин): край окна не у основания пика.";
            return h;
        }
    h.ok = true;
    return h;
}
}  // namespace

namespace {
PeakHeight Measure(const Chromatogram& c, const PeakWindow& w, HeightSource source, Noise& noise) {
    PeakHeight h;
    if (!w.Valid()) {
        h.message = "Окно пика задано неверно.";
    } else if (source == HeightSource::Table) {
        h = FromTable(c, w);
    } else if (source == HeightSource::Signal) {
        h = FromSignal(c, w, noise);
    } else {
        h = FromTable(c, w);
        if (!h.ok) h = FromSignal(c, w, noise);
    }
    h.window = w;
    return h;
}

// Both heights of the pair fitted, each with the window's signal height beside it.
void FitHeights(const Chromatogram& c, PairHeights& p, Noise& noise) {
    p.fit = FitPair(c, p.window, noise());
    for (int k = 0; k < 2; ++k) {
        PeakHeight& h = p.h[k];
        h.window = p.window[k];
        h.source = HeightSource::Fit;
        if (!p.fit.ok) continue;
        const FittedPeak& f = p.fit.peak[k];
        h.ok = true;
        h.height = f.height;
        h.u = f.u;
        h.quality = p.fit.quality;
        h.apexTime = f.apexTime;
        h.apexValue = p.fit.Baseline(f.apexTime) + f.height;
        const PeakHeight signal = Measure(c, p.window[k], HeightSource::Signal, noise);
        h.signalHeight = signal.ok ? signal.height : NAN;
    }
}
}  // namespace

namespace {
// A window made from a time, widened to the valleys around its peak (never narrowed), never
// past low or high.
PeakWindow Reaching(const Chromatogram& c, const PeakWindow& w, double noise, double low,
                    double high) {
    const PeakWindow v = ValleyWindow(c, w.Time(), noise, low, high);
    if (!v.Valid()) return w;
    const double from = std::min(v.From(), w.From()), to = std::max(v.To(), w.To());
    PeakWindow out{(from + to) / 2, (to - from) / 2};
    out.chosen = w.Time();
    return out;
}

}  // namespace

PeakHeight MeasureHeight(const Chromatogram& c, const PeakWindow& w, HeightSource source) {
    if (source == HeightSource::Fit) {
        PeakHeight h;
        h.window = w;
        h.source = source;
        h.message = "Разделение пиков берет оба окна: задайте окно второго пика.";
        return h;
    }
    Noise noise(c);
    if (w.toValleys && w.Valid())
        return Measure(c, Reaching(c, w, noise(), -HUGE_VAL, HUGE_VAL), source, noise);
    return Measure(c, w, source, noise);
}

double TableToSignalRatio(const Chromatogram& c) {
    if (c.signal.empty()) return NAN;
    std::vector<double> y = c.signal;
    const auto middle = y.begin() + static_cast<long>(y.size() / 2);
    std::nth_element(y.begin(), middle, y.end());
    const double base = *middle;
    std::vector<double> ratios;
    for (const ChromPeak& p : c.peaks) {
        const auto at = std::lower_bound(c.times.begin(), c.times.end(), p.time);
        if (!p.height || at == c.times.end()) continue;
        const double above = c.signal[static_cast<std::size_t>(at - c.times.begin())] - base;
        if (above > 0 && *p.height > 0) ratios.push_back(*p.height / above);
    }
    if (ratios.empty()) return NAN;
    const auto m = ratios.begin() + static_cast<long>(ratios.size() / 2);
    std::nth_element(ratios.begin(), m, ratios.end());
    return *m;
}

bool TableInOtherUnit(double ratio) {
    return std::isfinite(ratio) && (ratio > 3 || ratio < 1.0 / 3);
}

void DefaultWindows(const double times[2], PeakWindow out[2]) {
    const double half = std::fabs(times[1] - times[0]) / 2;
    for (int k = 0; k < 2; ++k) out[k] = {times[k], std::min(DefaultHalfWidth(times[k]), half)};
}

namespace {
// The windows as measured: each made from a time reaches the valleys around its peak, never
// past the other's time; windows that then overlap are made as a time's default windows
// instead, and any that overlap meet at the midpoint between their times.
void PlaceWindows(const Chromatogram& c, const PeakWindow windows[2], Noise& noise,
                  PairHeights& p) {
    const double times[2] = {windows[0].Time(), windows[1].Time()};
    for (int k = 0; k < 2; ++k) {
        p.window[k] = windows[k];
        if (!windows[k].toValleys || !windows[k].Valid()) continue;
        const double other = times[1 - k];
        p.window[k] = Reaching(c, windows[k], noise(), other < times[k] ? other : -HUGE_VAL,
                               other > times[k] ? other : HUGE_VAL);
    }
    auto overlap = [&] {
        const double half = std::fabs(p.window[1].centre - p.window[0].centre) / 2;
        return p.window[0].halfWidth + p.window[1].halfWidth > 2 * half && half > 0;
    };
    if ((windows[0].toValleys || windows[1].toValleys) && overlap())
        DefaultWindows(times, p.window);
    const double half = std::fabs(p.window[1].centre - p.window[0].centre) / 2;
    if (overlap()) {
        for (PeakWindow& w : p.window) w.halfWidth = std::min(w.halfWidth, half);
        p.narrowed = true;
    }
}
}  // namespace

PairHeights MeasurePair(const Chromatogram& c, const PeakWindow windows[2],
                        const HeightSource sources[2]) {
    PairHeights p;
    Noise noise(c);
    PlaceWindows(c, windows, noise, p);
    std::string said;
    auto say = [&said](const std::string& text) { said += (said.empty() ? "" : " ") + text; };
    // What is said of the pair goes into both texts; each window's own only into the first.
    auto sayOfPair = [&](const std::string& text) {
        say(text);
        p.pairNote += (p.pairNote.empty() ? "" : " ") + text;
    };
    if (p.narrowed)
        sayOfPair("Окна пиков перекрывались: каждое сужено до середины между временами (" +
                  MinutesText((windows[0].centre + windows[1].centre) / 2) + " мин).");
    if (sources[0] == HeightSource::Fit || sources[1] == HeightSource::Fit) {
        FitHeights(c, p, noise);
        if (!p.fit.ok) sayOfPair(p.fit.message);
        p.message = said;
        return p;
    }
    for (int k = 0; k < 2; ++k) {
        p.h[k] = Measure(c, p.window[k], sources[k], noise);
        // A window whose edge sits on its peak's flank takes its baseline there: no height.
        if (p.h[k].ok && p.h[k].source == HeightSource::Signal && !p.narrowed &&
            EdgeOnFlank(c, p.window[k], p.h[k].apexTime, noise())) {
            p.h[k].ok = false;
            p.h[k].message = "В окне " + SpanText(p.window[k]) + " " + kEdgeOnFlank;
        }
        if (!p.h[k].message.empty()) say(WindowNote(k, p.h[k].message));
    }
    const PeakHeight &a = p.h[0], &b = p.h[1];
    if (a.ok && b.ok && a.source == b.source &&
        ((a.source == HeightSource::Table && a.tablePeak == b.tablePeak) ||
         (a.source == HeightSource::Signal &&
          std::fabs(a.apexTime - b.apexTime) <= Slack(p.window[0])))) {
        p.samePeak = true;
        p.h[0].ok = p.h[1].ok = false;
        sayOfPair("Оба окна взяли один пик (" + MinutesText(a.apexTime) + " мин): окно 1 " +
                  SpanText(p.window[0]) + ", окно 2 " + SpanText(p.window[1]) +
                  ". Задайте окна, в которых пики разделены.");
    }
    if (p.Ok() && a.source != b.source)
        sayOfPair(std::string("H1 — ") + NamesOf(a.source).name + ", H2 — " +
                  NamesOf(b.source).name + ": источники разные, сравните масштаб.");
    p.message = said;
    return p;
}

FileHeights MeasureFile(const ChromRead& read, const PeakWindow windows[2],
                        const HeightSource sources[2]) {
    FileHeights f;
    if (!read.ok) {
        f.message = read.message;
        return f;
    }
    const PairHeights pair = MeasurePair(read.chrom, windows, sources);
    for (int k = 0; k < 2; ++k) {
        f.has[k] = pair.h[k].ok;
        f.value[k] = ValueOf(pair.h[k]);
        if (pair.h[k].source == HeightSource::Fit) f.quality = pair.h[k].quality;
        f.peak[k] = pair.fit.peak[k];
    }
    f.fitted = pair.fit.ok;
    f.resolution = pair.fit.resolution;
    f.message = pair.message;
    return f;
}

void SourcesFor(const Chromatogram& c, const HeightSource chosen[2], HeightSource used[2]) {
    const bool noHeights =
        std::none_of(c.peaks.begin(), c.peaks.end(), [](const ChromPeak& p) { return p.height; });
    for (int k = 0; k < 2; ++k)
        used[k] = noHeights && chosen[k] == HeightSource::Table ? HeightSource::Signal : chosen[k];
}

namespace {
constexpr SourceNames kSourceNames[] = {
    {HeightSource::Automatic, "", "", "", "", ""},  // what a script asks for by saying nothing
    {HeightSource::Table, "table", "таблица", "таблица пиков", "из таблицы пиков", "таблица"},
    {HeightSource::Signal, "signal", "сигнал", "сигнал", "по сигналу", "сигнал"},
    {HeightSource::Fit, "fit", "разделение", "разделение пиков", "разделение пиков", "подгонка"},
};
}  // namespace

const SourceNames& NamesOf(HeightSource s) {
    for (const SourceNames& n : kSourceNames)
        if (n.source == s) return n;
    return kSourceNames[0];
}

std::optional<HeightSource> SourceFromWord(std::string_view word) {
    for (const SourceNames& n : kSourceNames)
        if (*n.word && (word == n.word || word == n.russian)) return n.source;
    return std::nullopt;
}

std::string FiguresText(int k, const FittedPeak& p, char decimal) {
    return PeakFiguresText(k, p.apexTime, p.halfWidth, p.area, decimal);
}

double HeightValue::Written() const {
    return HeightAsWritten(height);
}

HeightValue ValueOf(const PeakHeight& h) {
    return {h.height, h.source == HeightSource::Fit ? h.u : 0.0, h.source, h.window};
}

std::string WindowNote(int k, const std::string& message) {
    return "H" + std::to_string(k + 1) + ": " + message;
}
