#include "pairfit.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "bigausssum.h"
#include "cluster.h"
#include "eghsum.h"
#include "emg.h"
#include "emgown.h"
#include "emgsum.h"
#include "fitregion.h"
#include "fitresult.h"
#include "multistart.h"
#include "shown.h"

namespace {
constexpr int kMinPoints = 16;
using Vector = Eigen::VectorXd;

// A component's start: where it peaks and how high, in the region's units.
struct Seed {
    double at = 0, height = 0;
};

// Where the starts begin: the baseline through the means of the region's three first and
// three last points, the half-height width of the taller window peak, each window's peak at
// its apex and at the time the user chose, and the neighbours.
struct Guess {
    double base = 0, slope = 0, halfWidth = 0, top = 0;
    Seed apex[2], chosen[2];
    std::vector<Seed> neighbours;
    int Components() const { return 2 + static_cast<int>(neighbours.size()); }
};

// Two apexes closer than this resolution are one peak to the data: a component there is a
// misfit taken up under the window's peak.
constexpr double kApart = 0.3;

FitVerdict Refusal(FitFault f, int count = 0, double limit = 0) {
    FitVerdict v;
    v.fault = f, v.count = count, v.limit = limit;
    return v;
}

// The region: the cluster on the signal, and at least both windows with, on either side, the
// larger of the window's width and one and a half half-height widths.
FitVerdict ChooseRegion(const Chromatogram& c, const PeakWindow w[2], double noise, Region& r) {
    const double reach = PairHalfWidth(c, w);
    if (!(reach > 0)) return Refusal(FitFault::EmptyWindows);
    const int early = w[0].centre <= w[1].centre ? 0 : 1, late = 1 - early;
    double from = w[early].From() - std::max(2 * w[early].halfWidth, 1.5 * reach),
           to = w[late].To() + std::max(2 * w[late].halfWidth, 1.5 * reach);
    const PointRange near = PointsBetween(c, from, to);
    if (near.Size() >= 3) {
        const auto a = c.signal.begin() + static_cast<long>(near.first),
                   b = c.signal.begin() + static_cast<long>(near.last);
        const ClusterScale scale{noise, reach, *std::max_element(a, b) - *std::min_element(a, b)};
        const PointRange span = ClusterSpan(c, w, scale);
        if (span.Size() > 0)
            from = std::min(from, c.times[span.first]), to = std::max(to, c.times[span.last - 1]);
    }
    const PointRange p =
        PointsBetween(c, std::max(c.times.front(), from), std::min(c.times.back(), to));
    r.first = p.first, r.n = p.Size();
    if (r.n < kMinPoints) {
        FitVerdict v = Refusal(FitFault::TooFewPoints, static_cast<int>(r.n), kMinPoints);
        v.from = std::max(c.times.front(), from), v.to = std::min(c.times.back(), to);
        return v;
    }
    return FitVerdict{};
}

FitVerdict Normalise(const Chromatogram& c, double noise, Region& r) {
    const auto& t = c.times;
    const double from = t[r.first], to = t[r.first + r.n - 1];
    r.t0 = (from + to) / 2, r.T = (to - from) / 2;
    const auto a = c.signal.begin() + static_cast<long>(r.first), b = a + static_cast<long>(r.n);
    r.y0 = *std::min_element(a, b);
    r.Y = *std::max_element(a, b) - r.y0;
    if (!(r.T > 0) || !(r.Y > 0) || !std::isfinite(r.Y)) return Refusal(FitFault::FlatSignal);
    r.u.resize(r.n), r.v.resize(r.n);
    for (std::size_t i = 0; i < r.n; ++i)
        r.u[i] = r.U(t[r.first + i]), r.v[i] = (c.signal[r.first + i] - r.y0) / r.Y;
    r.du = 2.0 / static_cast<double>(r.n - 1);
    r.noise = noise / r.Y;
    return FitVerdict{};
}

double Above(const Region& r, const Guess& g, std::size_t i) {
    return r.v[i] - (g.base + g.slope * r.u[i]);
}

// Each window's apex above the starting baseline, and its point nearest the chosen time.
FitVerdict WindowSeeds(const Region& r, const PeakWindow w[2], Guess& g, std::size_t apexAt[2]) {
    for (int k = 0; k < 2; ++k) {
        const double from = r.U(w[k].From()), to = r.U(w[k].To()), centre = r.U(w[k].Time());
        Seed apex{centre, -HUGE_VAL}, chosen{centre, 0};
        double nearest = HUGE_VAL;
        for (std::size_t i = 0; i < r.n; ++i) {
            if (r.u[i] < from || r.u[i] > to) continue;
            if (Above(r, g, i) > apex.height) apex = {r.u[i], Above(r, g, i)}, apexAt[k] = i;
            if (std::fabs(r.u[i] - centre) < nearest)
                nearest = std::fabs(r.u[i] - centre), chosen.height = Above(r, g, i);
        }
        if (!std::isfinite(apex.height)) {
            FitVerdict v = Refusal(FitFault::NoPointsInWindow);
            v.peak = k;
            return v;
        }
        g.apex[k] = apex, g.chosen[k] = chosen;
    }
    return FitVerdict{};
}

FitVerdict MakeGuess(const Region& r, const PeakWindow w[2], Guess& g) {
    auto mean = [](const std::vector<double>& x, std::size_t from) {
        return (x[from] + x[from + 1] + x[from + 2]) / 3;
    };
    const double ul = mean(r.u, 0), ur = mean(r.u, r.n - 3);
    g.slope = (mean(r.v, r.n - 3) - mean(r.v, 0)) / (ur - ul);
    g.base = mean(r.v, 0) - g.slope * ul;
    std::size_t apexAt[2] = {0, 0};
    if (FitVerdict v = WindowSeeds(r, w, g, apexAt); !v.Ok()) return v;
    const int taller = g.apex[0].height >= g.apex[1].height ? 0 : 1;
    g.top = g.apex[taller].height;
    if (!(g.top > 0)) return Refusal(FitFault::NoRise);
    // The width from the taller peak's outer flank, which its partner does not broaden.
    std::size_t left = apexAt[taller], right = apexAt[taller];
    while (left > 0 && Above(r, g, left) > g.top / 2) --left;
    while (right + 1 < r.n && Above(r, g, right) > g.top / 2) ++right;
    const double apex = r.u[apexAt[taller]];
    const bool early = w[taller].centre <= w[1 - taller].centre;
    g.halfWidth = std::max(2 * (early ? apex - r.u[left] : r.u[right] - apex), 3 * r.du);
    return FitVerdict{};
}

// A neighbour's seed at time u: the signal there above the starting baseline.
Seed NeighbourSeed(const Region& r, const Guess& g, double at) {
    const auto i =
        static_cast<std::size_t>(std::lower_bound(r.u.begin(), r.u.end(), at) - r.u.begin());
    return {at, Above(r, g, std::min(i, r.n - 1))};
}

// The windows' peaks at the places given, then the neighbours, with the tail τ/σ = ratio.
Vector StartAt(const Guess& g, const Seed windows[2], double ratio) {
    const double s = g.halfWidth / 2.3548 / std::sqrt(1 + ratio * ratio), tau = ratio * s;
    const auto [offset, peak] = EmgMode(s, tau);
    Vector x(EmgSum::Parameters(g.Components()));
    x[EmgSum::kB0] = g.base, x[EmgSum::kB1] = g.slope;
    x[EmgSum::kLogSigma] = std::log(s), x[EmgSum::kLogTau] = std::log(tau);
    for (int k = 0; k < g.Components(); ++k) {
        const Seed& seed = k < 2 ? windows[k] : g.neighbours[static_cast<std::size_t>(k - 2)];
        x[EmgSum::Area(k)] = std::max(seed.height, 0.05 * g.top) / peak;
        x[EmgSum::Centre(k)] = seed.at - offset;
    }
    return x;
}

// Each place (the windows' apexes, then the chosen times) with each tail: τ/σ of a quarter,
// a half and one.
std::vector<Vector> Starts(const Guess& g) {
    std::vector<Vector> starts;
    const bool same = g.chosen[0].at == g.apex[0].at && g.chosen[1].at == g.apex[1].at;
    for (const Seed* seeds : {g.apex, g.chosen}) {
        if (seeds == g.chosen && same) continue;
        for (double ratio : {0.25, 0.5, 1.0}) starts.push_back(StartAt(g, seeds, ratio));
    }
    return starts;
}

// The rules every start's outcome must pass: the shape first, then each window's peak, then
// each neighbour's height.
FitVerdict Judge(const Vector& x, const Region& r, const PeakWindow w[2], int components) {
    const double s = EmgSum::Sigma(x), tau = EmgSum::Tau(x);
    FitVerdict shape = JudgeShape(s, tau, x[EmgSum::kLogTau], r.du);
    const auto [offset, height] = EmgMode(s, tau);
    // A window's component that has left the region has taken a shape the region cannot hold.
    for (int k = 0; k < 2 && shape.Ok(); ++k)
        if (std::fabs(x[EmgSum::Centre(k)] + offset) > 1) shape.fault = FitFault::WiderThanRegion;
    for (int k = 0; k < components; ++k) {
        PeakFigures p;
        p.height = x[EmgSum::Area(k)] * height * r.Y;
        p.noise = k < 2 ? r.noise * r.Y : 0;
        p.range = r.Y;
        p.apex = r.Time(x[EmgSum::Centre(k)] + offset);
        p.slack = r.du * r.T;
        const PeakWindow any{p.apex, HUGE_VAL};
        if (FitVerdict v = JudgePeak(k, p, k < 2 ? w[k] : any); !v.Ok() && shape.Ok()) return v;
    }
    return shape;
}

// The shared-shape fit of the seeds given, from every start.
MultiStart FitShared(const Region& r, const PeakWindow w[2], const Guess& g) {
    const int m = g.Components();
    EmgSum model(r.u, r.v, m);
    const double enough = std::pow(r.Enough(), 2) * r.Dof(EmgSum::Parameters(m));
    return RunStarts(
        model, Starts(g), [&](const Vector& x) { return Judge(x, r, w, m); }, enough);
}

// The rules a fit of components of their own shapes must pass: each window's component inside
// the region, each window's peak in its window and above the noise. A neighbour that is no
// peak is left out afterwards (Pruned), not held against the fit.
FitVerdict JudgeOwn(const EmgOwnSum& model, const Vector& x, const Region& r,
                    const PeakWindow w[2]) {
    for (int k = 0; k < 2; ++k) {
        const auto [offset, height] = EmgMode(model.Sigma(x, k), model.Tau(x, k));
        const double apex = x[EmgOwnSum::Centre(k)] + offset;
        // A window's component that has left the region has taken a shape the region cannot
        // hold.
        if (std::fabs(apex) > 1) {
            FitVerdict v;
            v.fault = FitFault::WiderThanRegion;
            return v;
        }
        PeakFigures p;
        p.height = x[EmgOwnSum::Area(k)] * height * r.Y;
        p.noise = r.noise * r.Y;
        p.range = r.Y;
        p.apex = r.Time(apex);
        p.slack = r.du * r.T;
        if (FitVerdict v = JudgePeak(k, p, w[k]); !v.Ok()) return v;
    }
    return FitVerdict{};
}

// The shared fit's parameters as a fit of components of their own shapes, all of that shape.
Vector OwnFromShared(const EmgOwnSum& own, const Vector& shared) {
    Vector x(own.inputs());
    x[EmgOwnSum::kB0] = shared[EmgSum::kB0], x[EmgOwnSum::kB1] = shared[EmgSum::kB1];
    for (int k = 0; k < own.Components(); ++k) {
        x[EmgOwnSum::Area(k)] = shared[EmgSum::Area(k)];
        x[EmgOwnSum::Centre(k)] = shared[EmgSum::Centre(k)];
        own.SetShape(x, k, EmgSum::Sigma(shared), EmgSum::Tau(shared));
    }
    return x;
}

// The same fit without component j.
Vector Without(const Vector& x, int j) {
    Vector out(x.size() - EmgOwnSum::kPerComponent);
    const int at = EmgOwnSum::Area(j);
    out << x.head(at), x.tail(x.size() - at - EmgOwnSum::kPerComponent);
    return out;
}

// The Bayesian information criterion of a fit: the residual against the parameters spent.
double Bic(double ssr, const Region& r, int parameters) {
    const double n = static_cast<double>(r.n);
    return n * std::log(std::max(ssr, 1e-300) / n) + parameters * std::log(n);
}

// A fit of the model: its parameters and residual.
struct Fitted {
    bool ok = false;
    Vector x;
    double ssr = 0;
    int components = 0;
    Vector shared;  // the shared fit's parameters, where its one shape stands for x
};

// Components of their own shapes, from where a fit left them; the start as it was when the
// solver finds nothing better that passes.
Fitted FitOwn(const Region& r, const PeakWindow w[2], int m, const Vector& start, double startSsr,
              bool startPasses, int& starts) {
    EmgOwnSum model(r.u, r.v, m, r.du / 2, r.mostSigma);
    const double enough = std::pow(r.Enough(), 2) * r.Dof(EmgOwnSum::Parameters(m));
    const MultiStart own = RunStarts(
        model, {start}, [&](const Vector& x) { return JudgeOwn(model, x, r, w); }, enough);
    starts += own.starts;
    if (own.best.converged && (!startPasses || own.best.ssr < startSsr))
        return {true, own.best.x, own.best.ssr, m, {}};
    return {startPasses, start, startSsr, m, {}};
}

// The parameters a fit spent.
int Spent(const Fitted& f) {
    return f.shared.size() > 0 ? EmgSum::Parameters(f.components)
                               : EmgOwnSum::Parameters(f.components);
}

// From a shared-shape fit, components of their own shapes; they stay only where they describe
// the signal better than one shape for all by more than their parameters would anyway.
Fitted OwnOrShared(const Region& r, const PeakWindow w[2], int m, const StartOutcome& from,
                   bool sharedPasses, int& starts) {
    const Vector alike = OwnFromShared(EmgOwnSum(r.u, r.v, m, r.du / 2, r.mostSigma), from.x);
    const Fitted own = FitOwn(r, w, m, alike, from.ssr, sharedPasses, starts);
    if (own.ok && sharedPasses &&
        Bic(from.ssr, r, EmgSum::Parameters(m)) <= Bic(own.ssr, r, EmgOwnSum::Parameters(m)))
        return {true, alike, from.ssr, m, from.x};
    return own;
}

// The fit without component j, from where f left the others.
Fitted Fewer(const Region& r, const PeakWindow w[2], const Fitted& f, int j, int& starts) {
    const int m = f.components - 1;
    if (f.shared.size() == 0) return FitOwn(r, w, m, Without(f.x, j), HUGE_VAL, false, starts);
    Vector x(f.shared.size() - 2);
    const int at = EmgSum::Area(j);
    x << f.shared.head(at), f.shared.tail(f.shared.size() - at - 2);
    EmgSum model(r.u, r.v, m);
    const double enough = std::pow(r.Enough(), 2) * r.Dof(EmgSum::Parameters(m));
    const MultiStart shared = RunStarts(
        model, {x}, [&](const Vector& y) { return Judge(y, r, w, m); }, enough);
    starts += shared.starts;
    const StartOutcome& from = shared.best.converged ? shared.best : shared.closest;
    if (!from.converged) return {};
    return OwnOrShared(r, w, m, from, shared.best.converged, starts);
}

// Whether component j's apex is a maximum of the fitted signal: higher than the curve a
// sampling step either side.
bool StandsAlone(const Region& r, const Fitted& f, int j) {
    const EmgOwnSum model(r.u, r.v, f.components, r.du / 2, r.mostSigma);
    auto curve = [&](double u) {
        double y = EmgOwnSum::Baseline(f.x, u);
        for (int k = 0; k < f.components; ++k) y += model.Component(f.x, k, u);
        return y;
    };
    const double apex =
        f.x[EmgOwnSum::Centre(j)] + EmgMode(model.Sigma(f.x, j), model.Tau(f.x, j)).first;
    return curve(apex) > curve(apex - r.du) && curve(apex) > curve(apex + r.du);
}

// Neighbours that do not earn their place: a fit without one whose information criterion is
// no worse stands instead. The windows' two always stay.
Fitted Pruned(const Region& r, const PeakWindow w[2], Fitted f, int& starts) {
    // A neighbour that stands no higher than the noise is no peak, nor is one whose apex the
    // data cannot part from a window's peak (Rs below 0.3: a misfit taken up under that peak,
    // not a peak of its own): they go first.
    for (int j = f.components - 1; j >= 2; --j) {
        const EmgOwnSum model(r.u, r.v, f.components, r.du / 2, r.mostSigma);
        auto apex = [&](int k) {
            return f.x[EmgOwnSum::Centre(k)] +
                   EmgMode(model.Sigma(f.x, k), model.Tau(f.x, k)).first;
        };
        auto width = [&](int k) { return EmgHalfWidth(model.Sigma(f.x, k), model.Tau(f.x, k)); };
        const double height =
            f.x[EmgOwnSum::Area(j)] * EmgMode(model.Sigma(f.x, j), model.Tau(f.x, j)).second;
        bool under = false;
        for (int k = 0; k < 2; ++k)
            under = under || Resolution(apex(j), width(j), apex(k), width(k)) < kApart;
        if (height > kDetectionLimit * r.noise && height > 1e-9 && !under) continue;
        if (const Fitted fewer = Fewer(r, w, f, j, starts); fewer.ok) f = fewer;
    }
    // One that stands as a maximum of the fitted signal is a peak; one that is a shoulder must
    // earn its parameters.
    for (int j = f.components - 1; j >= 2; --j) {
        if (StandsAlone(r, f, j)) continue;
        const Fitted fewer = Fewer(r, w, f, j, starts);
        if (fewer.ok && Bic(fewer.ssr, r, Spent(fewer)) <= Bic(f.ssr, r, Spent(f))) f = fewer;
    }
    return f;
}

// The same components in another family of shapes, from where the EMG fit left them: each
// at the EMG's height and apex, with the EMG's σ and τ as its widths.
template <class Model>
Fitted FitOtherFamily(const Region& r, const EmgOwnSum& emg, const Fitted& f, int& starts) {
    const int m = f.components;
    Model model(r.u, r.v, m, r.du / 2);
    Vector x(model.inputs());
    x[Model::kB0] = f.x[EmgOwnSum::kB0], x[Model::kB1] = f.x[EmgOwnSum::kB1];
    for (int k = 0; k < m; ++k) {
        const double s = emg.Sigma(f.x, k), tau = emg.Tau(f.x, k);
        const auto [offset, top] = EmgMode(s, tau);
        x[Model::Height(k)] = f.x[EmgOwnSum::Area(k)] * top;
        x[Model::Apex(k)] = f.x[EmgOwnSum::Centre(k)] + offset;
        if constexpr (std::is_same_v<Model, EghSum>) {
            model.SetShape(x, k, s, tau);
        } else {
            model.SetWidth(x, BiGaussSum::Left(k), s);
            model.SetWidth(x, BiGaussSum::Right(k), s + tau);
        }
    }
    const double enough = std::pow(r.Enough(), 2) * r.Dof(Model::Parameters(m));
    const MultiStart other = RunStarts(
        model, {x}, [](const Vector&) { return FitVerdict{}; }, enough);
    starts += other.starts;
    if (!other.best.converged) return {};
    return {true, other.best.x, other.best.ssr, m, {}};
}

// The cluster fitted: one shape for all from several starts, then each component's own from
// there, then the neighbours that do not earn their place left out.
FitVerdict FitCluster(PairFit& fit, const Chromatogram& c, const PeakWindow w[2], Region& r,
                      Guess& g, bool morePeaks) {
    const int m = g.Components();
    const MultiStart shared = FitShared(r, w, g);
    fit.starts += shared.starts;
    const StartOutcome& from = shared.best.converged ? shared.best : shared.closest;
    if (!from.converged) return Refusal(FitFault::NotConverged, fit.starts, kMaxEvaluations);
    Fitted f = OwnOrShared(r, w, m, from, shared.best.converged, fit.starts);
    if (!f.ok) {
        // A neighbour seeded where the fit finds no peak: the cluster without the furthest.
        if (g.neighbours.empty()) return shared.closest.verdict;
        g.neighbours.pop_back();
        return FitCluster(fit, c, w, r, g, morePeaks);
    }
    f = Pruned(r, w, f, fit.starts);
    // Every family over the same components: the heights are those of the one that describes
    // the signal best, and the others' are in their uncertainty.
    const EmgOwnSum emg(r.u, r.v, f.components, r.du / 2, r.mostSigma);
    std::vector<std::pair<double, PairFit>> fits;
    fits.emplace_back(f.ssr, fit);
    if (f.shared.size() > 0)
        FillResult(fits.back().second, EmgSum(r.u, r.v, f.components), f.shared, f.ssr, c, r, w);
    else
        FillResult(fits.back().second, emg, f.x, f.ssr, c, r, w);
    if (const Fitted g = FitOtherFamily<EghSum>(r, emg, f, fit.starts); g.ok) {
        fits.emplace_back(g.ssr, fit);
        FillResult(fits.back().second, EghSum(r.u, r.v, g.components, r.du / 2), g.x, g.ssr, c, r,
                   w);
        fits.back().second.family = PeakFamily::Egh;
    }
    if (const Fitted b = FitOtherFamily<BiGaussSum>(r, emg, f, fit.starts); b.ok) {
        fits.emplace_back(b.ssr, fit);
        FillResult(fits.back().second, BiGaussSum(r.u, r.v, b.components, r.du / 2), b.x, b.ssr, c,
                   r, w);
        fits.back().second.family = PeakFamily::BiGauss;
    }
    // A family whose fit moved a neighbour under a window's peak no longer describes the same
    // peaks, and is left out; the EMG fit, pruned of such neighbours, stays first.
    auto samePeaks = [](const PairFit& each) {
        const std::vector<FittedPeak>& p = each.components;
        for (std::size_t j = 2; j < p.size(); ++j)
            for (std::size_t k = 0; k < 2; ++k)
                if (Resolution(p[j], p[k]) < kApart) return false;
        return true;
    };
    for (auto it = fits.begin() + 1; it != fits.end();)
        it = samePeaks(it->second) ? it + 1 : fits.erase(it);
    // The EMG stands unless another family describes the signal better by more than noise
    // alone would make one fit better than another of as many parameters.
    const double noiseLevel = std::pow(r.Noise(), 2) * std::sqrt(2 * r.Dof(emg.inputs()));
    auto best = fits.begin();
    for (auto it = fits.begin() + 1; it != fits.end(); ++it)
        if (it->first < best->first - 3 * noiseLevel) best = it;
    const int starts = fit.starts;
    fit = best->second;
    fit.starts = starts;
    // A family's likeness: its Akaike weight against the best, exp(−Δχ²/2), the χ² counted in
    // the best fit's own error (ModelVariance).
    const double dof = r.Dof(emg.inputs());
    const double s2 = ModelVariance(best->first, dof, best->second.residual, r.Noise());
    // A fit down to the noise confirms its shape: the others then say nothing more.
    const bool downToNoise = best->first <= std::pow(r.Noise(), 2) * dof + 3 * noiseLevel;
    for (const auto& [ssr, other] : fits)
        if (&other != &best->second && !downToNoise)
            TakeOtherFamily(fit, other, std::exp(-std::max(ssr - best->first, 0.0) / (2 * s2)));

    AddShapeUncertainty(fit);
    FitVerdict v = JudgeHeights(fit, r);
    // A window's peak held at the narrowest shape allowed is a spike the sampling cannot draw,
    // unless it is no height at all.
    for (int k = 0; k < 2; ++k)
        if (emg.Sigma(f.x, k) < 0.55 * r.du && v.fault != FitFault::Uncertain)
            return Refusal(FitFault::NarrowerThanStep);
    // A misfit where the data show more peaks than a region takes: the region is named.
    if ((v.fault == FitFault::TopMisfit || v.fault == FitFault::Imprecise) && morePeaks)
        v.count = kMostComponents, v.from = fit.from, v.to = fit.to;
    return v;
}

// The neighbours nearest the pair first, as many as a region takes besides the windows' two;
// true when the data show more.
bool TakeNeighbours(const Chromatogram& c, const PeakWindow w[2], Region& r, Guess& g,
                    double noise) {
    const ClusterScale scale{noise, g.halfWidth * r.T, g.top * r.Y};
    const PointRange span{r.first, r.first + r.n};
    std::vector<double> times = NeighbourPeaks(c, span, w, scale);
    const double middle = (w[0].Time() + w[1].Time()) / 2;
    std::sort(times.begin(), times.end(),
              [&](double a, double b) { return std::fabs(a - middle) < std::fabs(b - middle); });
    for (double t : times)
        if (g.Components() < kMostComponents) g.neighbours.push_back(NeighbourSeed(r, g, r.U(t)));
    return times.size() + 2 > static_cast<std::size_t>(kMostComponents);
}
}  // namespace

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2]) {
    return FitPair(c, windows, BaselineNoise(c));
}

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise) {
    PairFit fit;
    Region r;
    Guess g;
    auto run = [&]() -> FitVerdict {
        if (!windows[0].Valid() || !windows[1].Valid()) return Refusal(FitFault::BadWindow);
        if (FitVerdict v = ChooseRegion(c, windows, noise, r); !v.Ok()) return v;
        if (FitVerdict v = Normalise(c, noise, r); !v.Ok()) return v;
        fit.from = c.times[r.first], fit.to = c.times[r.first + r.n - 1];
        if (FitVerdict v = MakeGuess(r, windows, g); !v.Ok()) return v;
        // No component wider than a few times the pair: none spreads under the cluster.
        r.mostSigma = 3 * g.halfWidth;
        const bool more = TakeNeighbours(c, windows, r, g, noise);
        return FitCluster(fit, c, windows, r, g, more);
    };
    fit.verdict = run();
    fit.ok = fit.verdict.Ok();
    if (!fit.ok)
        fit.message = "Разделение пиков (окна " + MinutesText(windows[0].From()) + "–" +
                      MinutesText(windows[0].To()) + " и " + MinutesText(windows[1].From()) + "–" +
                      MinutesText(windows[1].To()) + " мин): " + FaultText(fit.verdict, windows);
    return fit;
}
