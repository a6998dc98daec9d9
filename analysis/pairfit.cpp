#include "pairfit.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

#include "cluster.h"
#include "emg.h"
#include "emgsum.h"
#include "multistart.h"
#include "shown.h"

namespace {
// A millionth of the signal's range: the least noise the fit counts with, where a signal
// without noise, stored as floats, is reproduced as well as it can be.
constexpr double kLeastNoise = 1e-6;
constexpr int kMinPoints = 16;
using Vector = Eigen::VectorXd;

// The region fitted, in the normalised units the model works in: u = (t - t0) / T and
// v = (y - y0) / Y, so that u runs from -1 to 1 and v from 0 to 1.
struct Region {
    std::size_t first = 0, n = 0;
    double t0 = 0, T = 1, y0 = 0, Y = 1, du = 0;
    double noise = 0;  // the run's, in v
    std::vector<double> u, v;
    double U(double t) const { return (t - t0) / T; }
    double Time(double uu) const { return t0 + uu * T; }
    // Where the fit may stop: the noise, or a millionth of the range for a signal without any.
    double Enough() const { return std::max(1.1 * noise, kLeastNoise); }
    double Dof(int components) const {
        return static_cast<double>(n) - EmgSum::Parameters(components);
    }
};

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

// Where the residual of a fit (in the signal's unit) shows a peak of its own, above the
// threshold, in u; nothing when it shows none.
std::optional<Seed> ResidualPeak(const std::vector<double>& residual, const Region& r,
                                 const Guess& g, double threshold) {
    std::vector<double> rest(r.n);
    for (std::size_t i = 0; i < r.n; ++i) rest[i] = residual[i] / r.Y;
    const auto half = static_cast<std::size_t>(g.halfWidth / 8 / r.du);
    const std::vector<double> smooth = Smoothed(rest, 0, r.n, half);
    const auto top = std::max_element(smooth.begin(), smooth.end());
    if (*top <= threshold) return std::nullopt;
    return Seed{r.u[static_cast<std::size_t>(top - smooth.begin())], *top};
}

// What every component shares, in the region's units: where the unit shape peaks and how
// high, that height's change with log σ and log τ, and the width at half height.
struct SharedShape {
    double offset = 0, height = 0, dSigma = 0, dTau = 0, halfWidth = 0;
    explicit SharedShape(const Vector& x) {
        const double s = EmgSum::Sigma(x), tau = EmgSum::Tau(x);
        std::tie(offset, height) = EmgMode(s, tau);
        constexpr double h = 1e-5;
        auto modeOf = [](double ss, double tt) { return EmgMode(ss, tt).second; };
        dSigma = (modeOf(s * std::exp(h), tau) - modeOf(s * std::exp(-h), tau)) / (2 * h);
        dTau = (modeOf(s, tau * std::exp(h)) - modeOf(s, tau * std::exp(-h))) / (2 * h);
        halfWidth = EmgHalfWidth(s, tau);
    }
};

// A fitted component in the run's units, and its height's uncertainty through the covariance
// by the delta method.
FittedPeak Physical(const Vector& x, int k, const SharedShape& shape, const Region& r,
                    const Eigen::MatrixXd& cov) {
    const double area = x[EmgSum::Area(k)];
    FittedPeak p;
    p.height = area * shape.height * r.Y;
    p.centre = r.Time(x[EmgSum::Centre(k)]);
    p.apexTime = r.Time(x[EmgSum::Centre(k)] + shape.offset);
    p.area = area * r.Y * r.T;
    p.halfWidth = shape.halfWidth * r.T;
    Vector grad = Vector::Zero(x.size());
    grad[EmgSum::Area(k)] = shape.height;
    grad[EmgSum::kLogSigma] = area * shape.dSigma;
    grad[EmgSum::kLogTau] = area * shape.dTau;
    const double variance = grad.dot(cov * grad);
    p.u = variance >= 0 ? std::sqrt(variance) * r.Y : NAN;
    return p;
}

// The covariance s²(JᵀJ)⁻¹ as a pseudo-inverse: where the fit cannot tell a direction (τ at
// the Gaussian limit leaves its column empty), that parameter counts as fixed rather than
// unknowable.
Eigen::MatrixXd Covariance(EmgSum& model, const Vector& x, double ssr, double dof) {
    Eigen::MatrixXd J(model.values(), model.inputs());
    model.df(x, J);
    const Eigen::MatrixXd JtJ = J.transpose() * J;
    return ssr / dof * Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd>(JtJ).pseudoInverse();
}

// A window that holds the apexes of several components takes the one nearest its time, the
// one the user chose, as its peak (as it takes the nearest of the peak table's).
void NearestInWindows(std::vector<FittedPeak>& components, const PeakWindow w[2]) {
    for (std::size_t k = 0; k < 2; ++k)
        for (std::size_t j = 2; j < components.size(); ++j) {
            const double t = components[j].apexTime;
            if (t >= w[k].From() && t <= w[k].To() &&
                std::fabs(t - w[k].Time()) < std::fabs(components[k].apexTime - w[k].Time()))
                std::swap(components[k], components[j]);
        }
}

// What the fit reached, in the run's units; a height as uncertain as itself refuses the fit.
FitVerdict Fill(PairFit& fit, EmgSum& model, const StartOutcome& best, const Chromatogram& c,
                const Region& r, const PeakWindow w[2]) {
    const Vector& x = best.x;
    const double dof = r.Dof(model.Components());
    const Eigen::MatrixXd cov = Covariance(model, x, best.ssr, dof);
    fit.sigma = EmgSum::Sigma(x) * r.T, fit.tau = EmgSum::Tau(x) * r.T;
    fit.rms = std::sqrt(best.ssr / dof) * r.Y;
    fit.baseTime = r.t0;
    fit.baseValue = r.y0 + r.Y * x[EmgSum::kB0];
    fit.baseSlope = r.Y * x[EmgSum::kB1] / r.T;
    const SharedShape shape(x);
    for (int k = 0; k < model.Components(); ++k)
        fit.components.push_back(Physical(x, k, shape, r, cov));
    NearestInWindows(fit.components, w);
    for (int k = 0; k < 2; ++k) fit.peak[k] = fit.components[static_cast<std::size_t>(k)];
    fit.resolution = Resolution(fit.peak[0], fit.peak[1]);
    const auto from = c.times.begin() + static_cast<long>(r.first);
    fit.times.assign(from, from + static_cast<long>(r.n));
    Vector f(static_cast<Eigen::Index>(r.n));
    model(x, f);
    fit.residual.resize(r.n);
    for (std::size_t i = 0; i < r.n; ++i) fit.residual[i] = -f[static_cast<Eigen::Index>(i)] * r.Y;
    // The fit judges itself: a residual larger than the run's noise, or one whose signs run
    // in long stretches, is a signal the model does not describe, and its heights are not
    // given.
    fit.quality = std::sqrt(best.ssr / dof) / std::max(r.noise, kLeastNoise);
    fit.runsZ = RunsZ(fit.residual);
    if (FitVerdict v = JudgeQuality(fit.quality, fit.runsZ); !v.Ok()) return v;
    for (int k = 0; k < 2; ++k)
        if (FitVerdict v = JudgeUncertainty(k, fit.peak[k].height, fit.peak[k].u); !v.Ok())
            return v;
    return FitVerdict{};
}

// The fit of the seeds given, from every start; the previous fit with the new component
// first when there is one.
MultiStart FitSeeds(const Region& r, const PeakWindow w[2], const Guess& g,
                    const std::optional<Vector>& previous) {
    const int m = g.Components();
    EmgSum model(r.u, r.v, m);
    std::vector<Vector> starts;
    if (previous) starts.push_back(*previous);
    for (Vector& s : Starts(g)) starts.push_back(std::move(s));
    const double enough = std::pow(r.Enough(), 2) * r.Dof(m);
    return RunStarts(
        model, starts, [&](const Vector& x) { return Judge(x, r, w, m); }, enough);
}

// The previous fit's parameters with one more component, at the seed.
Vector WithComponent(const Vector& x, const Seed& seed) {
    Vector more(x.size() + 2);
    more << x, 0, 0;
    const auto [offset, peak] = EmgMode(EmgSum::Sigma(x), EmgSum::Tau(x));
    more[x.size()] = seed.height / peak;
    more[x.size() + 1] = seed.at - offset;
    return more;
}
}  // namespace

namespace {
// The cluster fitted: the windows' peaks and their neighbours first, then one more component
// wherever the residual of a fit that does not describe the signal still shows a peak, up to
// kMostComponents. The fit that describes the signal best stands.
FitVerdict FitCluster(PairFit& fit, const Chromatogram& c, const PeakWindow w[2], Region& r,
                      Guess& g) {
    const double threshold = ClusterScale{r.noise, g.halfWidth, g.top}.Threshold();
    std::optional<Vector> previous;
    FitVerdict poorer;  // the last fit's, when a component was added to it
    for (;;) {
        const MultiStart m = FitSeeds(r, w, g, previous);
        fit.starts += m.starts;
        // With a component more no start converged: the fit without it stands, with its own
        // verdict.
        if (!m.best.converged && previous) return poorer;
        if (!m.best.converged) {
            if (!m.closest.converged)
                return Refusal(FitFault::NotConverged, fit.starts, kMaxEvaluations);
            return m.closest.verdict;
        }
        EmgSum model(r.u, r.v, g.Components());
        PairFit tried;
        tried.starts = fit.starts, tried.from = fit.from, tried.to = fit.to;
        const FitVerdict v = Fill(tried, model, m.best, c, r, w);
        const bool poor = v.fault == FitFault::PoorDescription;
        const auto more = poor ? ResidualPeak(tried.residual, r, g, threshold) : std::nullopt;
        if (!poor || !more || g.Components() >= kMostComponents) {
            fit = std::move(tried);
            if (poor && more) {
                FitVerdict cap = v;
                cap.count = kMostComponents, cap.from = fit.from, cap.to = fit.to;
                return cap;
            }
            return v;
        }
        fit = std::move(tried);
        poorer = v;
        g.neighbours.push_back(*more);
        previous = WithComponent(m.best.x, *more);
    }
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
        const ClusterScale scale{noise, g.halfWidth * r.T, g.top * r.Y};
        const PointRange span{r.first, r.first + r.n};
        for (double t : NeighbourPeaks(c, span, windows, scale))
            if (g.Components() < kMostComponents)
                g.neighbours.push_back(NeighbourSeed(r, g, r.U(t)));
        return FitCluster(fit, c, windows, r, g);
    };
    fit.verdict = run();
    fit.ok = fit.verdict.Ok();
    if (!fit.ok)
        fit.message = "Разделение пиков (окна " + MinutesText(windows[0].From()) + "–" +
                      MinutesText(windows[0].To()) + " и " + MinutesText(windows[1].From()) + "–" +
                      MinutesText(windows[1].To()) + " мин): " + FaultText(fit.verdict, windows);
    return fit;
}

double Resolution(const FittedPeak& a, const FittedPeak& b) {
    return 1.18 * std::fabs(b.apexTime - a.apexTime) / (a.halfWidth + b.halfWidth);
}

double PairFit::Baseline(double t) const {
    return baseValue + baseSlope * (t - baseTime);
}

double PairFit::Component(std::size_t k, double t) const {
    const FittedPeak& p = components[k];
    return p.area * EmgShape(t, p.centre, sigma, tau);
}
