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
// The fewest points a region is fitted from: a few for the baseline and each peak it holds.
int MinPoints(int held) {
    return 6 + 5 * held;
}
using Vector = Eigen::VectorXd;

// How far a region reaches beyond its group's outer peaks, in their half-height widths: a
// peak's rise is over within about one and a half, its tail within a few more.
constexpr double kBefore = 3, kAfter = 5;

// Two apexes closer than this resolution are one peak to the data: a component there is a
// misfit taken up under the window's peak.
constexpr double kApart = 0.3;

// The windows a region holds (one of the pair, or both where their peaks stand in one group),
// each with the peak the signal shows in it, if any.
struct Held {
    int count = 0;
    int index[2] = {0, 1};  // each one's number in the pair
    PeakWindow w[2];
    const SignalPeak* peak[2] = {nullptr, nullptr};
};

// A component's start: where it peaks and how high, in the region's units.
struct Seed {
    double at = 0, height = 0;
};

// Where the starts begin: the baseline through the means of the region's three first and
// three last points, the half-height width of the taller window peak and how it leans into its
// tail (τ/σ, where both its sides show), each window's peak at its apex and at the time the
// user chose, and the neighbours.
struct Guess {
    double base = 0, slope = 0, halfWidth = 0, top = 0, ratio = NAN;
    int held = 2;
    Seed apex[2], chosen[2];
    std::vector<Seed> neighbours;
    int Components() const { return held + static_cast<int>(neighbours.size()); }
};

FitVerdict Refusal(FitFault f, int count = 0, double limit = 0) {
    FitVerdict v;
    v.fault = f, v.count = count, v.limit = limit;
    return v;
}

// The peak the signal shows in a window and its group: of those whose apex lies in it, the one
// nearest the time the user chose (as a window takes the nearest of the peak table's); where
// none does (a shoulder on another's flank), the group whose valleys hold the window's time.
struct Place {
    std::optional<std::size_t> group;
    const SignalPeak* peak = nullptr;
};
Place PlaceOf(const Chromatogram& c, const SignalPeaks& peaks, const PeakWindow& w) {
    Place p;
    double nearest = HUGE_VAL;
    for (std::size_t g = 0; g < peaks.groups.size(); ++g) {
        const PeakGroup& group = peaks.groups[g];
        for (const SignalPeak& each : group.peaks)
            if (const double at = c.times[each.apex];
                at >= w.From() && at <= w.To() && std::fabs(at - w.Time()) < nearest)
                nearest = std::fabs(at - w.Time()), p.group = g, p.peak = &each;
        if (!p.peak && c.times[group.first] <= w.Time() && w.Time() <= c.times[group.last])
            p.group = g;
    }
    return p;
}

// The region of the group that holds the windows' peaks: from a few half-height widths before
// its first peak to a few after its last, never into a group beside it (whose peaks are the
// baseline's, not components); without a group, as far around the windows. Never the rest of
// the run.
FitVerdict ChooseRegion(const Chromatogram& c, const SignalPeaks& peaks,
                        std::optional<std::size_t> group, const Held& h, double halfWidth,
                        Region& r) {
    double from = HUGE_VAL, to = -HUGE_VAL;
    for (int k = 0; k < h.count; ++k) {
        const PeakWindow& w = h.w[k];
        if (const SignalPeak* p = h.peak[k]) {
            from = std::min(from, p->apexTime - kBefore * halfWidth);
            to = std::max(to, p->apexTime + kAfter * halfWidth);
        } else {  // no peak the signal shows: the window, and as much again beside it
            const double beside = std::max(2 * w.halfWidth, 1.5 * halfWidth);
            from = std::min(from, w.From() - beside), to = std::max(to, w.To() + beside);
        }
    }
    if (group) {
        const std::vector<SignalPeak>& in = peaks.groups[*group].peaks;
        from = std::min(from, in.front().apexTime - kBefore * in.front().halfWidth);
        to = std::max(to, in.back().apexTime + kAfter * in.back().halfWidth);
        if (*group > 0) from = std::max(from, c.times[peaks.groups[*group - 1].last]);
        if (*group + 1 < peaks.groups.size())
            to = std::min(to, c.times[peaks.groups[*group + 1].first]);
    }
    from = std::max(c.times.front(), from), to = std::min(c.times.back(), to);
    const PointRange p = PointsBetween(c, from, to);
    r.first = p.first, r.n = p.Size(), r.held = h.count;
    if (r.n < static_cast<std::size_t>(MinPoints(h.count))) {
        FitVerdict v = Refusal(FitFault::TooFewPoints, static_cast<int>(r.n), MinPoints(h.count));
        v.from = from, v.to = to;
        return v;
    }
    return FitVerdict{};
}

// The region in the units the fit works in: times in the pair's half-height widths from its
// centre, the signal in its range over the region, so that every parameter is of order one
// whatever the run's units and length.
FitVerdict Normalise(const Chromatogram& c, double noise, double centre, double halfWidth,
                     Region& r) {
    const auto& t = c.times;
    r.t0 = centre, r.T = halfWidth;
    const auto a = c.signal.begin() + static_cast<long>(r.first), b = a + static_cast<long>(r.n);
    r.y0 = *std::min_element(a, b);
    r.Y = *std::max_element(a, b) - r.y0;
    if (!(r.T > 0) || !(r.Y > 0) || !std::isfinite(r.Y)) return Refusal(FitFault::FlatSignal);
    r.u.resize(r.n), r.v.resize(r.n);
    for (std::size_t i = 0; i < r.n; ++i)
        r.u[i] = r.U(t[r.first + i]), r.v[i] = (c.signal[r.first + i] - r.y0) / r.Y;
    r.du = (r.u.back() - r.u.front()) / static_cast<double>(r.n - 1);
    r.noise = noise / r.Y;
    return FitVerdict{};
}

double Above(const Region& r, const Guess& g, std::size_t i) {
    return r.v[i] - (g.base + g.slope * r.u[i]);
}

// Each window's apex above the starting baseline, and its point nearest the chosen time.
FitVerdict WindowSeeds(const Region& r, const PeakWindow w[2], Guess& g, std::size_t apexAt[2]) {
    for (int k = 0; k < g.held; ++k) {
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

// The starting baseline and seeds, and the taller window peak's width and lean: as the
// signal's peaks show them where it found the peak, else from its outer flank on the region,
// which a partner does not broaden.
FitVerdict MakeGuess(const Region& r, const Held& h, Guess& g) {
    auto mean = [](const std::vector<double>& x, std::size_t from) {
        return (x[from] + x[from + 1] + x[from + 2]) / 3;
    };
    const double ul = mean(r.u, 0), ur = mean(r.u, r.n - 3);
    g.slope = (mean(r.v, r.n - 3) - mean(r.v, 0)) / (ur - ul);
    g.base = mean(r.v, 0) - g.slope * ul;
    g.held = h.count;
    std::size_t apexAt[2] = {0, 0};
    if (FitVerdict v = WindowSeeds(r, h.w, g, apexAt); !v.Ok()) return v;
    const int taller = g.held > 1 && g.apex[1].height > g.apex[0].height ? 1 : 0;
    g.top = g.apex[taller].height;
    if (!(g.top > 0)) return Refusal(FitFault::NoRise);
    if (const SignalPeak* p = h.peak[taller]) {
        g.halfWidth = std::max(p->halfWidth / r.T, 3 * r.du);
        if (std::isfinite(p->halfSide[0]) && std::isfinite(p->halfSide[1])) {
            const auto [sigma, tau] =
                EmgFromSides(p->halfSide[0], p->halfSide[1], kEmgLeastRatio, kEmgMostRatio);
            g.ratio = tau / sigma;
        }
        return FitVerdict{};
    }
    std::size_t left = apexAt[taller], right = apexAt[taller];
    while (left > 0 && Above(r, g, left) > g.top / 2) --left;
    while (right + 1 < r.n && Above(r, g, right) > g.top / 2) ++right;
    const double apex = r.u[apexAt[taller]];
    const bool early = g.held == 1 || h.w[taller].centre <= h.w[1 - taller].centre;
    g.halfWidth = std::max(2 * (early ? apex - r.u[left] : r.u[right] - apex), 3 * r.du);
    return FitVerdict{};
}

// A neighbour's seed at time u: the signal there above the starting baseline.
Seed NeighbourSeed(const Region& r, const Guess& g, double at) {
    const auto i =
        static_cast<std::size_t>(std::lower_bound(r.u.begin(), r.u.end(), at) - r.u.begin());
    return {at, Above(r, g, std::min(i, r.n - 1))};
}

// The windows' peaks at the places given, then the neighbours, all of the width measured and
// with the tail τ/σ = ratio.
Vector StartAt(const Guess& g, const Seed windows[2], double ratio) {
    const double s = g.halfWidth / EmgHalfWidth(1, ratio), tau = ratio * s;
    const auto [offset, peak] = EmgMode(s, tau);
    Vector x(EmgSum::Parameters(g.Components()));
    x[EmgSum::kB0] = g.base, x[EmgSum::kB1] = g.slope;
    x[EmgSum::kLogSigma] = std::log(s), x[EmgSum::kTail] = EmgSum::TailParameter(ratio);
    for (int k = 0; k < g.Components(); ++k) {
        const Seed& seed =
            k < g.held ? windows[k] : g.neighbours[static_cast<std::size_t>(k - g.held)];
        x[EmgSum::Area(k)] = std::max(seed.height, 0.05 * g.top) / peak;
        x[EmgSum::Centre(k)] = seed.at - offset;
    }
    return x;
}

// Each place (the windows' apexes, then the chosen times) with each tail: the lean the taller
// peak's sides show first, where they show one, and τ/σ of a quarter and one; else a quarter,
// a half and one.
std::vector<Vector> Starts(const Guess& g) {
    std::vector<Vector> starts;
    bool same = true;
    for (int k = 0; k < g.held; ++k) same = same && g.chosen[k].at == g.apex[k].at;
    const std::vector<double> ratios = std::isfinite(g.ratio)
                                           ? std::vector<double>{g.ratio, 0.25, 1.0}
                                           : std::vector<double>{0.25, 0.5, 1.0};
    for (const Seed* seeds : {g.apex, g.chosen}) {
        if (seeds == g.chosen && same) continue;
        for (double ratio : ratios) starts.push_back(StartAt(g, seeds, ratio));
    }
    return starts;
}

// The rules every start's outcome must pass: the shape first, then each window's peak, then
// each neighbour's height.
FitVerdict Judge(const Vector& x, const Region& r, const PeakWindow w[2], int components) {
    const double s = EmgSum::Sigma(x), tau = EmgSum::Tau(x);
    FitVerdict shape = JudgeShape(s, tau, r.du, r.HalfLength());
    const auto [offset, height] = EmgMode(s, tau);
    // A window's component that has left the region has taken a shape the region cannot hold.
    for (int k = 0; k < r.held && shape.Ok(); ++k)
        if (!r.Holds(x[EmgSum::Centre(k)] + offset)) shape.fault = FitFault::WiderThanRegion;
    for (int k = 0; k < components; ++k) {
        PeakFigures p;
        p.height = x[EmgSum::Area(k)] * height * r.Y;
        p.noise = k < r.held ? r.noise * r.Y : 0;
        p.range = r.Y;
        p.apex = r.Time(x[EmgSum::Centre(k)] + offset);
        p.slack = r.du * r.T;
        const PeakWindow any{p.apex, HUGE_VAL};
        if (FitVerdict v = JudgePeak(k, p, k < r.held ? w[k] : any); !v.Ok() && shape.Ok())
            return v;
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
    for (int k = 0; k < r.held; ++k) {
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
    for (int j = f.components - 1; j >= r.held; --j) {
        const ClusterSum model = Model(fam.Lead(), r, f.components);
        const ShapeFigures n = model.Figures(f.x, j);
        bool under = false;
        for (int k = 0; k < r.held; ++k) {
            const ShapeFigures p = model.Figures(f.x, k);
            under = under || Resolution(n.apex, n.halfWidth, p.apex, p.halfWidth) < kApart;
        }
        if (n.height > kDetectionLimit * r.noise && n.height > 1e-9 && !under) continue;
        if (const Fitted fewer = Fewer(r, w, fam, f, j, starts); fewer.ok) f = fewer;
    }
    // One that stands as a maximum of the fitted signal is a peak; one that is a shoulder must
    // earn its parameters.
    for (int j = f.components - 1; j >= r.held; --j) {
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
    for (int i : {EmgSum::Area(k), int{EmgSum::kLogSigma}, int{EmgSum::kTail}}) {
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
    for (int k = 0; k < r.held; ++k) fit.peak[k] = fit.components[static_cast<std::size_t>(k)];
    if (r.held == 2) fit.resolution = Resolution(fit.peak[0], fit.peak[1]);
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
bool SamePeaks(const PairFit& fit, int held) {
    const std::vector<FittedPeak>& p = fit.components;
    const auto windows = static_cast<std::size_t>(held);
    for (std::size_t j = windows; j < p.size(); ++j)
        for (std::size_t k = 0; k < windows; ++k)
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
    // A family's likeness: how nearly it describes the signal as well as the best, by what of
    // each residual the noise does not explain. No model is a real peak's shape: where every
    // family misses the signal by many noises, one that misses it by up to twice as much (its
    // sum of squares beyond the noise up to four times the best's) is as much a peak's shape
    // as the best, and where they split the pair otherwise the data cannot tell which split is
    // right; one that misses it by four times as much or more says nothing.
    const double dof = r.Dof(parameters), noiseSsr = std::pow(r.Noise(), 2) * dof;
    // A fit down to the noise confirms its shape: the others then say nothing more.
    const bool downToNoise = best->first <= noiseSsr + 3 * noiseLevel;
    for (const auto& [ssr, other] : fits) {
        if (&other == &best->second || downToNoise) continue;
        const double worse = std::max(ssr - noiseSsr, 0.0) / (best->first - noiseSsr);
        const double likeness = std::clamp(std::log(16 / worse) / std::log(4.0), 0.0, 1.0);
        TakeOtherFamily(fit, other, likeness, r.held);
    }
    AddShapeUncertainty(fit, r.held);
    AddTopUncertainty(fit, r);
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
            other && SamePeaks(other->second, r.held))
            fits.push_back(std::move(*other));
    const int starts = fit.starts;
    fit = Best(r, fits, lead.inputs());
    fit.starts = starts;
    FitVerdict v = JudgeHeights(fit, r);
    // A window's peak held at the narrowest shape allowed is a spike the sampling cannot draw,
    // unless it is no height at all.
    for (int k = 0; k < r.held; ++k)
        if (lead.Figures(f.x, k).sigma < 0.55 * r.du && v.fault != FitFault::Uncertain)
            return Refusal(FitFault::NarrowerThanStep);
    // A misfit where the data show more peaks than a region takes: the region is named.
    if ((v.fault == FitFault::TopMisfit || v.fault == FitFault::Imprecise ||
         v.fault == FitFault::ShapeUndetermined) &&
        morePeaks)
        v.count = kMostComponents, v.from = fit.from, v.to = fit.to;
    return v;
}

// The neighbours nearest the pair first, as many as a region takes besides the windows'
// peaks; true when the data show more.
bool TakeNeighbours(const Chromatogram& c, const Held& h, const SignalPeaks& peaks, const Region& r,
                    Guess& g, double noise) {
    const PointRange span{r.first, r.first + r.n};
    std::vector<double> own, found;
    for (int k = 0; k < h.count; ++k) own.push_back(h.w[k].Time());
    for (const PeakGroup& group : peaks.groups)
        for (const SignalPeak& p : group.peaks) found.push_back(p.apexTime);
    std::vector<double> times = NeighbourPeaks(c, span, own, found, noise, g.halfWidth * r.T);
    const double middle = r.t0;
    std::sort(times.begin(), times.end(),
              [&](double a, double b) { return std::fabs(a - middle) < std::fabs(b - middle); });
    for (double t : times)
        if (g.Components() < kMostComponents) g.neighbours.push_back(NeighbourSeed(r, g, r.U(t)));
    return times.size() + static_cast<std::size_t>(h.count) >
           static_cast<std::size_t>(kMostComponents);
}

// The fit of the region that holds the windows' peaks, its refusal's peak counted among them.
PairFit FitRegion(const Chromatogram& c, const Held& h, std::optional<std::size_t> group,
                  double noise, const SignalPeaks& peaks, const FamilyList& fam) {
    PairFit fit;
    Region r;
    Guess g;
    auto run = [&]() -> FitVerdict {
        double halfWidth = 0, centre = 0;
        for (int k = 0; k < h.count; ++k) {
            halfWidth = std::max(halfWidth, h.peak[k] ? h.peak[k]->halfWidth : 0.0);
            centre += (h.peak[k] ? h.peak[k]->apexTime : h.w[k].Time()) / h.count;
        }
        // Never narrower than three sampling steps: a spike's region still holds a peak's
        // worth of points.
        const PeakWindow both[2] = {h.w[0], h.w[h.count - 1]};
        if (!(halfWidth > 0)) halfWidth = PairHalfWidth(c, both);
        if (c.times.size() > 1)
            halfWidth = std::max(halfWidth, 3 * (c.times.back() - c.times.front()) /
                                                static_cast<double>(c.times.size() - 1));
        if (!(halfWidth > 0)) return Refusal(FitFault::EmptyWindows);
        if (FitVerdict v = ChooseRegion(c, peaks, group, h, halfWidth, r); !v.Ok()) return v;
        if (FitVerdict v = Normalise(c, noise, centre, halfWidth, r); !v.Ok()) return v;
        fit.from = c.times[r.first], fit.to = c.times[r.first + r.n - 1];
        if (FitVerdict v = MakeGuess(r, h, g); !v.Ok()) return v;
        // No component wider than a few times the pair: none spreads under the cluster.
        r.mostSigma = 3 * g.halfWidth;
        const bool more = TakeNeighbours(c, h, peaks, r, g, noise);
        return FitCluster(fit, c, h.w, r, fam, g, more);
    };
    fit.verdict = run();
    fit.ok = fit.verdict.Ok();
    int& peak = fit.verdict.peak;
    if (peak >= h.count)
        peak = 2;  // a neighbour
    else if (peak >= 0)
        peak = h.index[peak];
    return fit;
}

// Two regions' fits, each of one window's peak, as the pair's: the first window's peak from
// the first, the second's from the other, every component, the regions' points in time order
// and each its own baseline.
PairFit Join(const PairFit& a, const PairFit& b) {
    PairFit fit = a;
    fit.peak[1] = b.peak[0];
    fit.resolution = Resolution(fit.peak[0], fit.peak[1]);
    fit.components = {a.components[0], b.components[0]};
    fit.components.insert(fit.components.end(), a.components.begin() + 1, a.components.end());
    fit.components.insert(fit.components.end(), b.components.begin() + 1, b.components.end());
    const PairFit &early = a.from <= b.from ? a : b, &late = a.from <= b.from ? b : a;
    fit.times = early.times, fit.residual = early.residual, fit.baselines = early.baselines;
    fit.times.insert(fit.times.end(), late.times.begin(), late.times.end());
    fit.residual.insert(fit.residual.end(), late.residual.begin(), late.residual.end());
    fit.baselines.insert(fit.baselines.end(), late.baselines.begin(), late.baselines.end());
    fit.from = early.from, fit.to = late.to;
    // The residual's deviation and its runs over both regions, each weighed by its points.
    const auto na = static_cast<double>(a.times.size()), nb = static_cast<double>(b.times.size());
    auto pooled = [&](double x, double y) {
        return std::sqrt((x * x * na + y * y * nb) / (na + nb));
    };
    fit.rms = pooled(a.rms, b.rms), fit.quality = pooled(a.quality, b.quality);
    fit.runsZ = RunsZ(fit.residual);
    fit.starts = a.starts + b.starts;
    return fit;
}
}  // namespace

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2]) {
    return FitPair(c, windows, BaselineNoise(c));
}

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise) {
    return FitPair(c, windows, noise, FindPeaks(c, noise));
}

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise,
                const SignalPeaks& peaks) {
    return FitPair(c, windows, noise, peaks, Families());
}

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise,
                const SignalPeaks& peaks, std::span<const ShapeFamily* const> families) {
    PairFit fit;
    if (!windows[0].Valid() || !windows[1].Valid()) {
        fit.verdict = Refusal(FitFault::BadWindow);
    } else {
        const FamilyList fam{families};
        const Place place[2] = {PlaceOf(c, peaks, windows[0]), PlaceOf(c, peaks, windows[1])};
        Held h[2];
        for (int k = 0; k < 2; ++k) h[k].count = 1, h[k].index[0] = k, h[k].w[0] = windows[k];
        for (int k = 0; k < 2; ++k) h[k].peak[0] = place[k].peak;
        // Peaks in groups of their own are each fitted over their own; a peak fused with the
        // other, or one the signal does not place, with it.
        if (place[0].group && place[1].group && *place[0].group != *place[1].group) {
            const PairFit a = FitRegion(c, h[0], place[0].group, noise, peaks, fam);
            const PairFit b = a.ok ? FitRegion(c, h[1], place[1].group, noise, peaks, fam) : a;
            fit = b.ok ? Join(a, b) : b;
        } else {
            Held both{2, {0, 1}, {windows[0], windows[1]}, {place[0].peak, place[1].peak}};
            fit = FitRegion(c, both, place[0].group ? place[0].group : place[1].group, noise, peaks,
                            fam);
        }
    }
    fit.ok = fit.verdict.Ok();
    if (!fit.ok)
        fit.message = "Разделение пиков (окна " + MinutesText(windows[0].From(), kCommaStyle) +
                      "–" + MinutesText(windows[0].To(), kCommaStyle) + " и " +
                      MinutesText(windows[1].From(), kCommaStyle) + "–" +
                      MinutesText(windows[1].To(), kCommaStyle) +
                      " мин): " + FaultText(fit.verdict, windows);
    return fit;
}
