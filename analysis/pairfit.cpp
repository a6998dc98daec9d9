#include "pairfit.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "cluster.h"
#include "clustersum.h"
#include "emg.h"
#include "emgsum.h"
#include "family.h"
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

// What a fit is given besides the region: the families to fit, the first of which is seeded
// from the shared shape and pruned.
struct FamilyList {
    std::span<const ShapeFamily* const> all;
    const ShapeFamily& Lead() const { return *all.front(); }
};

ClusterSum Model(const ShapeFamily& family, const Region& r, int components) {
    return ClusterSum(family, r.u, r.v, components, r.Widths());
}

// The rules a fit of components of their own shapes must pass: each window's component inside
// the region, each window's peak in its window and above the noise. A neighbour that is no
// peak is left out afterwards (Pruned), not held against the fit.
FitVerdict JudgeOwn(const ClusterSum& model, const Vector& x, const Region& r,
                    const PeakWindow w[2]) {
    for (int k = 0; k < 2; ++k) {
        const ShapeFigures s = model.Figures(x, k);
        // A window's component that has left the region has taken a shape the region cannot
        // hold.
        if (!r.Holds(s.apex)) return Refusal(FitFault::WiderThanRegion);
        PeakFigures p;
        p.height = s.height * r.Y;
        p.noise = r.noise * r.Y;
        p.range = r.Y;
        p.apex = r.Time(s.apex);
        p.slack = r.du * r.T;
        if (FitVerdict v = JudgePeak(k, p, w[k]); !v.Ok()) return v;
    }
    return FitVerdict{};
}

// The shared fit's components, each of the shared shape, as the model's.
Vector OwnFromShared(const ClusterSum& own, const Vector& shared) {
    Vector x(own.inputs());
    x[ClusterSum::kB0] = shared[EmgSum::kB0], x[ClusterSum::kB1] = shared[EmgSum::kB1];
    const double s = EmgSum::Sigma(shared), tau = EmgSum::Tau(shared);
    const auto [offset, top] = EmgMode(s, tau);
    for (int k = 0; k < own.Components(); ++k)
        own.Start(x, k,
                  {shared[EmgSum::Centre(k)] + offset, shared[EmgSum::Area(k)] * top, s, tau});
    return x;
}

// The Bayesian information criterion of a fit: the residual against the parameters spent.
double Bic(double ssr, const Region& r, int parameters) {
    const double n = static_cast<double>(r.n);
    return n * std::log(std::max(ssr, 1e-300) / n) + parameters * std::log(n);
}

// A fit of the lead family: its parameters and residual.
struct Fitted {
    bool ok = false;
    Vector x;
    double ssr = 0;
    int components = 0;
    Vector shared;  // the shared fit's parameters, where its one shape stands for x
};

// The parameters a fit spent.
int Spent(const Fitted& f) {
    return f.shared.size() > 0 ? EmgSum::Parameters(f.components)
                               : ClusterSum::Parameters(f.components);
}

// Components of their own shapes, from where a fit left them; the start as it was when the
// solver finds nothing better that passes.
Fitted FitOwn(const Region& r, const PeakWindow w[2], const FamilyList& fam, int m,
              const Vector& start, double startSsr, bool startPasses, int& starts) {
    const ClusterSum model = Model(fam.Lead(), r, m);
    const double enough = std::pow(r.Enough(), 2) * r.Dof(ClusterSum::Parameters(m));
    const MultiStart own = RunStarts(
        model, {start}, [&](const Vector& x) { return JudgeOwn(model, x, r, w); }, enough);
    starts += own.starts;
    if (own.best.converged && (!startPasses || own.best.ssr < startSsr))
        return {true, own.best.x, own.best.ssr, m, {}};
    return {startPasses, start, startSsr, m, {}};
}

// From a shared-shape fit, components of their own shapes; they stay only where they describe
// the signal better than one shape for all by more than their parameters would anyway.
Fitted OwnOrShared(const Region& r, const PeakWindow w[2], const FamilyList& fam, int m,
                   const StartOutcome& from, bool sharedPasses, int& starts) {
    const Vector alike = OwnFromShared(Model(fam.Lead(), r, m), from.x);
    const Fitted own = FitOwn(r, w, fam, m, alike, from.ssr, sharedPasses, starts);
    if (own.ok && sharedPasses &&
        Bic(from.ssr, r, EmgSum::Parameters(m)) <= Bic(own.ssr, r, ClusterSum::Parameters(m)))
        return {true, alike, from.ssr, m, from.x};
    return own;
}

// The fit without component j, from where f left the others.
Fitted Fewer(const Region& r, const PeakWindow w[2], const FamilyList& fam, const Fitted& f, int j,
             int& starts) {
    const int m = f.components - 1;
    if (f.shared.size() == 0)
        return FitOwn(r, w, fam, m, ClusterSum::Without(f.x, j), HUGE_VAL, false, starts);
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
    return OwnOrShared(r, w, fam, m, from, shared.best.converged, starts);
}

// Whether component j's apex is a maximum of the fitted signal: higher than the curve a
// sampling step either side.
bool StandsAlone(const Region& r, const ClusterSum& model, const Vector& x, int j) {
    const double apex = model.Figures(x, j).apex, top = model.Curve(x, apex);
    return top > model.Curve(x, apex - r.du) && top > model.Curve(x, apex + r.du);
}

// Neighbours that do not earn their place: a fit without one whose information criterion is
// no worse stands instead. The windows' two always stay.
Fitted Pruned(const Region& r, const PeakWindow w[2], const FamilyList& fam, Fitted f,
              int& starts) {
    // A neighbour that stands no higher than the noise is no peak, nor is one whose apex the
    // data cannot part from a window's peak (Rs below 0.3: a misfit taken up under that peak,
    // not a peak of its own): they go first.
    for (int j = f.components - 1; j >= 2; --j) {
        const ClusterSum model = Model(fam.Lead(), r, f.components);
        const ShapeFigures n = model.Figures(f.x, j);
        bool under = false;
        for (int k = 0; k < 2; ++k) {
            const ShapeFigures p = model.Figures(f.x, k);
            under = under || Resolution(n.apex, n.halfWidth, p.apex, p.halfWidth) < kApart;
        }
        if (n.height > kDetectionLimit * r.noise && n.height > 1e-9 && !under) continue;
        if (const Fitted fewer = Fewer(r, w, fam, f, j, starts); fewer.ok) f = fewer;
    }
    // One that stands as a maximum of the fitted signal is a peak; one that is a shoulder must
    // earn its parameters.
    for (int j = f.components - 1; j >= 2; --j) {
        if (StandsAlone(r, Model(fam.Lead(), r, f.components), f.x, j)) continue;
        const Fitted fewer = Fewer(r, w, fam, f, j, starts);
        if (fewer.ok && Bic(fewer.ssr, r, Spent(fewer)) <= Bic(f.ssr, r, Spent(f))) f = fewer;
    }
    return f;
}

// The lead family's fit of the cluster: one shape for all from several starts, then each
// component's own from there, then the neighbours that do not earn their place left out. A
// neighbour seeded where the fit finds no peak is dropped, the furthest first; without a fit,
// why.
Fitted FitLead(const Region& r, const PeakWindow w[2], const FamilyList& fam, Guess& g, int& starts,
               FitVerdict& why) {
    for (;;) {
        const MultiStart shared = FitShared(r, w, g);
        starts += shared.starts;
        const StartOutcome& from = shared.best.converged ? shared.best : shared.closest;
        if (!from.converged) {
            why = Refusal(FitFault::NotConverged, starts, kMaxEvaluations);
            return {};
        }
        const Fitted f =
            OwnOrShared(r, w, fam, g.Components(), from, shared.best.converged, starts);
        if (f.ok) return Pruned(r, w, fam, f, starts);
        if (g.neighbours.empty()) {
            why = shared.closest.verdict;
            return {};
        }
        g.neighbours.pop_back();
    }
}

// Component p's figures where one shape stood for all: the shared model's own (its shape may
// lie beyond the bounds of the components' own), its height's u through that model's
// covariance.
void SharedFigures(FittedPeak& p, const Vector& shared, const Eigen::MatrixXd& cov,
                   const Region& r) {
    const int k = p.component;
    auto height = [k](const Vector& x) {
        return x[EmgSum::Area(k)] * EmgMode(EmgSum::Sigma(x), EmgSum::Tau(x)).second;
    };
    const double s = EmgSum::Sigma(shared), tau = EmgSum::Tau(shared);
    const double offset = EmgMode(s, tau).first;
    p.height = height(shared) * r.Y;
    p.centre = r.Time(shared[EmgSum::Centre(k)]);
    p.apexTime = r.Time(shared[EmgSum::Centre(k)] + offset);
    p.area = shared[EmgSum::Area(k)] * r.Y * r.T;
    p.halfWidth = EmgHalfWidth(s, tau) * r.T;
    p.sigma = s * r.T, p.tau = tau * r.T;
    Vector grad = Vector::Zero(shared.size());
    for (int i : {EmgSum::Area(k), int{EmgSum::kLogSigma}, int{EmgSum::kLogTau}}) {
        constexpr double h = 1e-5;
        Vector up = shared, down = shared;
        up[i] += h, down[i] -= h;
        grad[i] = (height(up) - height(down)) / (2 * h);
    }
    const double variance = grad.dot(cov * grad);
    p.u = variance >= 0 ? std::sqrt(variance) * r.Y : NAN;
}

// The lead's fit as a result; where one shape stood for all, with that model's figures and
// covariance.
PairFit LeadResult(const Region& r, const FamilyList& fam, const Fitted& f, const Chromatogram& c,
                   const PeakWindow w[2], const PairFit& blank) {
    const ClusterSum model = Model(fam.Lead(), r, f.components);
    PairFit fit = blank;
    const bool shared = f.shared.size() > 0;
    const Eigen::MatrixXd unit =
        shared ? Eigen::MatrixXd::Zero(f.x.size(), f.x.size()) : UnitCovariance(model, f.x);
    FillResult(fit, {model, f.x, f.ssr, Spent(f), unit}, c, r, w);
    if (!shared) return fit;
    const EmgSum one(r.u, r.v, f.components);
    Vector residual(static_cast<Eigen::Index>(r.n));
    one(f.shared, residual);
    for (std::size_t i = 0; i < r.n; ++i)
        fit.residual[i] = -residual[static_cast<Eigen::Index>(i)] * r.Y;
    fit.runsZ = RunsZ(fit.residual);
    const Eigen::MatrixXd cov = ModelVariance(f.ssr, r.Dof(Spent(f)), fit.residual, r.Noise()) *
                                UnitCovariance(one, f.shared);
    for (FittedPeak& p : fit.components) SharedFigures(p, f.shared, cov, r);
    for (int k = 0; k < 2; ++k) fit.peak[k] = fit.components[static_cast<std::size_t>(k)];
    fit.resolution = Resolution(fit.peak[0], fit.peak[1]);
    return fit;
}

// Another family's fit of the lead's components, from where the lead left each (its apex,
// height, rise and tail), as a result with its residuals' sum of squares; nothing when it does
// not converge.
std::optional<std::pair<double, PairFit>> FamilyResult(const Region& r, const ShapeFamily& family,
                                                       const ClusterSum& lead, const Fitted& f,
                                                       const Chromatogram& c, const PeakWindow w[2],
                                                       PairFit& fit) {
    const ClusterSum model = Model(family, r, f.components);
    Vector x(model.inputs());
    x[ClusterSum::kB0] = f.x[ClusterSum::kB0], x[ClusterSum::kB1] = f.x[ClusterSum::kB1];
    for (int k = 0; k < f.components; ++k) {
        const ShapeFigures s = lead.Figures(f.x, k);
        model.Start(x, k, {s.apex, s.height, s.sigma, s.tau});
    }
    const double enough = std::pow(r.Enough(), 2) * r.Dof(model.inputs());
    const MultiStart other = RunStarts(
        model, {x}, [](const Vector&) { return FitVerdict{}; }, enough);
    fit.starts += other.starts;
    if (!other.best.converged) return std::nullopt;
    const Vector& y = other.best.x;
    std::pair<double, PairFit> result{other.best.ssr, fit};
    FillResult(result.second, {model, y, result.first, model.inputs(), UnitCovariance(model, y)}, c,
               r, w);
    return result;
}

// Whether a fit describes the same peaks as the lead's: a family that moved a neighbour under a
// window's peak does not.
bool SamePeaks(const PairFit& fit) {
    const std::vector<FittedPeak>& p = fit.components;
    for (std::size_t j = 2; j < p.size(); ++j)
        for (std::size_t k = 0; k < 2; ++k)
            if (Resolution(p[j], p[k]) < kApart) return false;
    return true;
}

// Of every family's fit (the lead's first), the one that describes the signal best, with the
// others' heights in its u. The lead stands unless another family describes the signal better
// by more than noise alone would make one fit better than another of as many parameters.
PairFit Best(const Region& r, std::vector<std::pair<double, PairFit>>& fits, int parameters) {
    const double noiseLevel = std::pow(r.Noise(), 2) * std::sqrt(2 * r.Dof(parameters));
    auto best = fits.begin();
    for (auto it = fits.begin() + 1; it != fits.end(); ++it)
        if (it->first < best->first - 3 * noiseLevel) best = it;
    PairFit fit = best->second;
    // A family's likeness: its Akaike weight against the best, exp(−Δχ²/2), the χ² counted in
    // the best fit's own error (ModelVariance).
    const double dof = r.Dof(parameters);
    const double s2 = ModelVariance(best->first, dof, best->second.residual, r.Noise());
    // A fit down to the noise confirms its shape: the others then say nothing more.
    const bool downToNoise = best->first <= std::pow(r.Noise(), 2) * dof + 3 * noiseLevel;
    for (const auto& [ssr, other] : fits)
        if (&other != &best->second && !downToNoise)
            TakeOtherFamily(fit, other, std::exp(-std::max(ssr - best->first, 0.0) / (2 * s2)));
    AddShapeUncertainty(fit);
    return fit;
}

// The cluster fitted by every family over the components the lead keeps; the heights those of
// the family that describes the signal best, the others' in their uncertainty; then the rules.
FitVerdict FitCluster(PairFit& fit, const Chromatogram& c, const PeakWindow w[2], Region& r,
                      const FamilyList& fam, Guess& g, bool morePeaks) {
    FitVerdict why;
    const Fitted f = FitLead(r, w, fam, g, fit.starts, why);
    if (!f.ok) return why;
    const ClusterSum lead = Model(fam.Lead(), r, f.components);
    std::vector<std::pair<double, PairFit>> fits;
    fits.emplace_back(f.ssr, LeadResult(r, fam, f, c, w, fit));
    for (const ShapeFamily* family : fam.all.subspan(1))
        if (auto other = FamilyResult(r, *family, lead, f, c, w, fit);
            other && SamePeaks(other->second))
            fits.push_back(std::move(*other));
    const int starts = fit.starts;
    fit = Best(r, fits, lead.inputs());
    fit.starts = starts;
    FitVerdict v = JudgeHeights(fit, r);
    // A window's peak held at the narrowest shape allowed is a spike the sampling cannot draw,
    // unless it is no height at all.
    for (int k = 0; k < 2; ++k)
        if (lead.Figures(f.x, k).sigma < 0.55 * r.du && v.fault != FitFault::Uncertain)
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
    return FitPair(c, windows, noise, ::Families());
}

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise,
                std::span<const ShapeFamily* const> families) {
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
        return FitCluster(fit, c, windows, r, FamilyList{families}, g, more);
    };
    fit.verdict = run();
    fit.ok = fit.verdict.Ok();
    if (!fit.ok)
        fit.message = "Разделение пиков (окна " + MinutesText(windows[0].From(), kCommaStyle) +
                      "–" + MinutesText(windows[0].To(), kCommaStyle) + " и " +
                      MinutesText(windows[1].From(), kCommaStyle) + "–" +
                      MinutesText(windows[1].To(), kCommaStyle) +
                      " мин): " + FaultText(fit.verdict, windows);
    return fit;
}
