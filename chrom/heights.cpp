#include "heights.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "numbertext.h"
#include "shown.h"
#include "valleys.h"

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
                    MinutesText(w.Time(), kCommaStyle) + " мин.";
    return h;
}

// What every window of a run is measured against, each worked out once however many windows
// ask: the run's noise and the peaks on its signal.
class RunFigures {
  public:
    explicit RunFigures(const Chromatogram& c) : c_(c) {}
    double Noise() {
        if (!noise_) noise_ = BaselineNoise(c_);
        return *noise_;
    }
    const SignalPeaks& Peaks() {
        if (!peaks_) peaks_ = FindPeaks(c_, Noise());
        return *peaks_;
    }
    // The peak of the signal a window holds: the highest apex in it.
    std::optional<PeakPlace> PeakIn(const PeakWindow& w) {
        return Peaks().HighestIn(c_, w.From() - Slack(w), w.To() + Slack(w), w.Time());
    }

  private:
    const Chromatogram& c_;
    std::optional<double> noise_;
    std::optional<SignalPeaks> peaks_;
};

// The height of a peak of the signal as a data system gives it: its apex above its group's
// baseline, between its drop lines.
void Describe(const Chromatogram& c, const PeakGroup& g, const SignalPeak& p, PeakHeight& h) {
    h.apexTime = p.apexTime;
    h.height = p.height;
    h.apexValue = p.height + g.base.At(p.apexTime);
    for (int k = 0; k < 2; ++k) {
        h.baseTime[k] = g.base.t[k], h.baseValue[k] = g.base.y[k];
        h.valleyTime[k] = c.times[p.valley[k]];
    }
    h.fused = g.Fused();
}

// The span of the baseline under a height from the signal: its group's.
PeakWindow GroupSpan(const PeakHeight& h) {
    return {(h.baseTime[0] + h.baseTime[1]) / 2, (h.baseTime[1] - h.baseTime[0]) / 2};
}

// What a fused peak's height holds, said beside it: the fit is what parts the group. Of the
// one window, or of both where both took peaks of one group.
std::string FusedNote(const PeakWindow* w, const PeakHeight& h) {
    const std::string fit = NamesOf(HeightSource::Fit).name;
    const std::string group = "общей базовой линией группы " + SpanText(GroupSpan(h));
    if (!w)
        return "Пики слиты: высоты над " + group +
               " включают долю соседнего пика; разделяет пики «" + fit + "».";
    return "В окне " + SpanText(*w) + " пики слиты: высота над " + group +
           " включает долю соседнего пика; разделяет пики «" + fit + "».";
}

// Whether the apex found is the top of what stands above the baseline between its drop lines:
// a run whose signal there rises to twice the height found is a step or a slope, not a peak.
bool TopIsItsOwn(const Chromatogram& c, const PeakHeight& h) {
    for (std::size_t i = 0; i < c.times.size(); ++i) {
        const double t = c.times[i];
        const double base = h.baseValue[0] + (h.baseValue[1] - h.baseValue[0]) *
                                                 (t - h.baseTime[0]) /
                                                 (h.baseTime[1] - h.baseTime[0]);
        if (t >= h.valleyTime[0] && t <= h.valleyTime[1] && !(c.signal[i] - base < 2 * h.height))
            return false;
    }
    return true;
}

PeakHeight FromSignal(const Chromatogram& c, const PeakWindow& w, RunFigures& run) {
    PeakHeight h;
    h.source = HeightSource::Signal;
    if (c.times.empty() || w.To() < c.times.front() || w.From() > c.times.back()) {
        h.message = "Окно " + SpanText(w) + " вне времени записи.";
        return h;
    }
    if (PointsBetween(c, w.From() - Slack(w), w.To() + Slack(w)).Size() < 3) {
        h.message = "В окне " + SpanText(w) + " слишком мало точек сигнала.";
        return h;
    }
    const std::optional<PeakPlace> at = run.PeakIn(w);
    if (at) Describe(c, run.Peaks().groups[at->group], run.Peaks().Peak(*at), h);
    if (!at || !(h.height > 0) || !std::isfinite(h.apexValue)) {
        h.message =
            "В окне " + SpanText(w) + " нет пика: сигнал не поднимается над базовой линией.";
        return h;
    }
    if (!TopIsItsOwn(c, h)) {
        h.message = "В окне " + SpanText(w) +
                    " нет пика: сигнал над базовой линией — ступенька или склон, а не пик.";
        return h;
    }
    // Above the baseline's noise by the usual limit of detection, or no peak at all.
    const double noise = run.Noise();
    if (h.height < kDetectionLimit * noise) {
        h.message = "В окне " + SpanText(w) + " нет пика выше шума (высота " +
                    HeightText(h.height, kCommaStyle) + ", шум " + HeightText(noise, kCommaStyle) +
                    ").";
        return h;
    }
    // A baseline that passes above the signal, over three points in a row by more than the
    // noise allows, stands on no valley of the peak: the height from it is wrong, not merely
    // low.
    const PeakGroup& g = run.Peaks().groups[at->group];
    const double by = std::max(kDetectionLimit * noise, 0.01 * h.height);
    if (const auto i = BaseAboveSignal(c, g.base, g.first, g.last, by)) {
        h.message = "В окне " + SpanText(w) + " базовая линия проходит выше сигнала (на " +
                    HeightText(g.base.At(c.times[*i]) - c.signal[*i], kCommaStyle) + " в " +
                    MinutesText(c.times[*i], kCommaStyle) + " мин): основание пика не найдено.";
        return h;
    }
    if (g.Fused()) h.message = FusedNote(&w, h);
    h.ok = true;
    return h;
}
}  // namespace

namespace {
PeakHeight Measure(const Chromatogram& c, const PeakWindow& w, HeightSource source,
                   RunFigures& run) {
    PeakHeight h;
    if (!w.Valid())
        h.message = "Окно пика задано неверно.";
    else if (source == HeightSource::Table)
        h = FromTable(c, w);
    else
        h = FromSignal(c, w, run);
    h.window = w;
    return h;
}

// Whether a time lies on a peak's flank, near enough its apex to be a shoulder of it: within
// three half-height widths and its valleys, the signal there well above the group's baseline
// (a twentieth of the peak's height, and the limit of detection).
bool OnAFlank(const Chromatogram& c, double t, RunFigures& run) {
    const PointRange at = PointsBetween(c, t, c.times.back());
    if (at.Size() == 0) return false;
    const double y = c.signal[at.first];
    for (const PeakGroup& g : run.Peaks().groups)
        for (const SignalPeak& p : g.peaks)
            if (t > p.From(c) && t < p.To(c) && std::fabs(t - p.apexTime) <= 3 * p.halfWidth &&
                y - g.base.At(t) > std::max(kDetectionLimit * run.Noise(), 0.05 * p.height))
                return true;
    return false;
}

// The source the automatic choice takes for a window: the peak table where it has the
// window's peak; else the signal where the peak stands alone, and the fit where it is fused or
// where the window holds no apex but lies on a peak's flank (a shoulder).
HeightSource Chosen(const Chromatogram& c, const PeakWindow& w, RunFigures& run) {
    if (!w.Valid() || FromTable(c, w).ok) return HeightSource::Table;
    if (const std::optional<PeakPlace> at = run.PeakIn(w))
        return run.Peaks().groups[at->group].Fused() ? HeightSource::Fit : HeightSource::Signal;
    return OnAFlank(c, w.Time(), run) ? HeightSource::Fit : HeightSource::Signal;
}

// What the automatic choice took, where it took more than the table and gave a height: once
// for both where both took the same.
std::string ChoiceNote(const HeightSource sources[2], const PeakHeight h[2]) {
    auto how = [](HeightSource s, bool both) {
        return s == HeightSource::Fit
                   ? std::string("разделением пиков: пики слиты.")
                   : std::string("по сигналу: ") + (both ? "пики отделены." : "пик отделен.");
    };
    bool said[2] = {false, false};
    for (int k = 0; k < 2; ++k)
        said[k] =
            sources[k] == HeightSource::Automatic && h[k].ok && h[k].source != HeightSource::Table;
    if (said[0] && said[1] && h[0].source == h[1].source) return "Высоты " + how(h[0].source, true);
    std::string note;
    for (int k = 0; k < 2; ++k)
        if (said[k])
            note += std::string(note.empty() ? "" : " ") + "H" + std::to_string(k + 1) + " " +
                    how(h[k].source, false);
    return note;
}

// The heights of the windows that take the fit, each with the window's signal height beside
// it; the fit is of the pair, whichever of the two takes it.
void FitHeights(const Chromatogram& c, PairHeights& p, const HeightSource used[2],
                RunFigures& run) {
    p.fit = FitPair(c, p.window, run.Noise(), run.Peaks());
    for (int k = 0; k < 2; ++k) {
        if (used[k] != HeightSource::Fit) continue;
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
        const PeakHeight signal = Measure(c, p.window[k], HeightSource::Signal, run);
        h.signalHeight = signal.ok ? signal.height : NAN;
    }
}

// The valleys of the peak a time was chosen at: from the valley before it to the one after
// (its drop lines in a fused group), never past low or high; nothing when no peak of the
// signal stands within the window made from the time.
struct Valleys {
    PeakWindow window;
    PeakPlace peak;
};
std::optional<Valleys> ValleysAt(const Chromatogram& c, const PeakWindow& w, RunFigures& run,
                                 double low, double high) {
    const std::optional<PeakPlace> at = run.Peaks().Nearest(c, w.Time());
    if (!at) return std::nullopt;
    const SignalPeak& p = run.Peaks().Peak(*at);
    const double apex = c.times[p.apex];
    if (apex <= low || apex >= high ||
        std::fabs(apex - w.Time()) > std::max(w.halfWidth, p.halfWidth))
        return std::nullopt;
    const double from = std::max(p.From(c), low), to = std::min(p.To(c), high);
    Valleys v{{(from + to) / 2, (to - from) / 2}, *at};
    v.window.chosen = w.Time();
    return v;
}

// A window made from a time, widened to the valleys around its peak (never narrowed).
PeakWindow Reaching(const PeakWindow& w, const std::optional<Valleys>& valleys) {
    if (!valleys) return w;
    const PeakWindow& v = valleys->window;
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
    RunFigures run(c);
    const PeakWindow at =
        w.toValleys && w.Valid() ? Reaching(w, ValleysAt(c, w, run, -HUGE_VAL, HUGE_VAL)) : w;
    // Alone, a window has no pair to fit: the automatic choice takes the table or the signal.
    const bool table = source == HeightSource::Table || (source == HeightSource::Automatic &&
                                                         Chosen(c, at, run) == HeightSource::Table);
    return Measure(c, at, table ? HeightSource::Table : HeightSource::Signal, run);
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
// past the other's time, and two that then reach past each other meet in the valley between
// their peaks; windows that still overlap meet at the midpoint between their times.
void PlaceWindows(const Chromatogram& c, const PeakWindow windows[2], RunFigures& run,
                  PairHeights& p) {
    const double times[2] = {windows[0].Time(), windows[1].Time()};
    std::optional<Valleys> valleys[2];
    for (int k = 0; k < 2; ++k) {
        if (!windows[k].toValleys || !windows[k].Valid()) continue;
        const double other = times[1 - k];
        valleys[k] = ValleysAt(c, windows[k], run, other < times[k] ? other : -HUGE_VAL,
                               other > times[k] ? other : HUGE_VAL);
    }
    // Two times at one peak: each keeps the window of its time, which never reaches past the
    // other's; the two then take one peak, and say so.
    if (valleys[0] && valleys[1] && valleys[0]->peak.group == valleys[1]->peak.group &&
        valleys[0]->peak.peak == valleys[1]->peak.peak)
        valleys[0].reset(), valleys[1].reset();
    for (int k = 0; k < 2; ++k) p.window[k] = Reaching(windows[k], valleys[k]);
    // Windows that share no more than an edge (a drop line, to the last bit) do not overlap.
    const int early = times[0] <= times[1] ? 0 : 1, late = 1 - early;
    auto overlap = [&] {
        const double gap = std::fabs(p.window[1].centre - p.window[0].centre);
        return p.window[0].halfWidth + p.window[1].halfWidth > gap * (1 + 1e-12) && gap > 0;
    };
    // Windows widened past the valley between their peaks meet in it.
    if (valleys[0] && valleys[1] && overlap() &&
        valleys[early]->window.To() <= valleys[late]->window.From()) {
        const double edge = (valleys[early]->window.To() + valleys[late]->window.From()) / 2;
        const PeakWindow a = p.window[early], b = p.window[late];
        p.window[early] = {(a.From() + edge) / 2, (edge - a.From()) / 2};
        p.window[late] = {(edge + b.To()) / 2, (b.To() - edge) / 2};
        for (int k = 0; k < 2; ++k) p.window[k].chosen = times[k];
    }
    const double half = std::fabs(p.window[1].centre - p.window[0].centre) / 2;
    if (overlap()) {
        for (PeakWindow& w : p.window) w.halfWidth = std::min(w.halfWidth, half);
        p.narrowed = true;
    }
}

// Two windows that took one peak give no height: said once, for the pair.
bool SamePeak(const PeakHeight& a, const PeakHeight& b, const PeakWindow& w) {
    return a.ok && b.ok && a.source == b.source &&
           ((a.source == HeightSource::Table && a.tablePeak == b.tablePeak) ||
            (a.source == HeightSource::Signal && std::fabs(a.apexTime - b.apexTime) <= Slack(w)));
}
}  // namespace

PairHeights MeasurePair(const Chromatogram& c, const PeakWindow windows[2],
                        const HeightSource sources[2]) {
    PairHeights p;
    RunFigures run(c);
    PlaceWindows(c, windows, run, p);
    std::string said;
    auto say = [&said](const std::string& text) { said += (said.empty() ? "" : " ") + text; };
    // What is said of the pair goes into both texts; each window's own only into the first.
    auto sayOfPair = [&](const std::string& text) {
        say(text);
        p.pairNote += (p.pairNote.empty() ? "" : " ") + text;
    };
    if (p.narrowed)
        sayOfPair("Окна пиков перекрывались: каждое сужено до середины между временами (" +
                  MinutesText((windows[0].centre + windows[1].centre) / 2, kCommaStyle) + " мин).");
    // The fit chosen under either window takes both; the automatic choice only its own.
    const bool fitBoth = sources[0] == HeightSource::Fit || sources[1] == HeightSource::Fit;
    HeightSource used[2];
    for (int k = 0; k < 2; ++k)
        used[k] = fitBoth                                 ? HeightSource::Fit
                  : sources[k] == HeightSource::Automatic ? Chosen(c, p.window[k], run)
                                                          : sources[k];
    if (used[0] == HeightSource::Fit || used[1] == HeightSource::Fit) {
        FitHeights(c, p, used, run);
        if (!p.fit.ok) sayOfPair(p.fit.message);
    }
    for (int k = 0; k < 2; ++k)
        if (used[k] != HeightSource::Fit) p.h[k] = Measure(c, p.window[k], used[k], run);
    const PeakHeight &a = p.h[0], &b = p.h[1];
    // Both peaks of one fused group: said once, for the pair.
    const bool oneGroup = a.ok && b.ok && a.fused && b.fused && a.source == HeightSource::Signal &&
                          b.source == HeightSource::Signal && a.baseTime[0] == b.baseTime[0] &&
                          a.baseTime[1] == b.baseTime[1];
    if (oneGroup) {
        sayOfPair(FusedNote(nullptr, a));
        p.h[0].message.clear(), p.h[1].message.clear();
    }
    for (int k = 0; k < 2; ++k)
        if (!p.h[k].message.empty()) say(WindowNote(k, p.h[k].message));
    if (SamePeak(a, b, p.window[0])) {
        p.samePeak = true;
        p.h[0].ok = p.h[1].ok = false;
        sayOfPair("Оба окна взяли один пик (" + MinutesText(a.apexTime, kCommaStyle) +
                  " мин): окно 1 " + SpanText(p.window[0]) + ", окно 2 " + SpanText(p.window[1]) +
                  ". Задайте окна, в которых пики разделены.");
    }
    if (const std::string note = ChoiceNote(sources, p.h); !note.empty()) sayOfPair(note);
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
    // What a script gets when it names none, and the window's first choice: no word of its own.
    {HeightSource::Automatic, "", "", "выбор по пикам", "автоматически", "авто"},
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

std::string FiguresText(int k, const FittedPeak& p, NumberStyle style) {
    return PeakFiguresText(k, p.apexTime, p.halfWidth, p.area, style);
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
