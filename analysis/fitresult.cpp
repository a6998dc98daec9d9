#include "fitresult.h"

#include <cmath>

namespace {
using Vector = Eigen::VectorXd;

// A fitted component in the run's units, and its height's uncertainty through the covariance
// by the delta method (the height's slopes by the component's parameters taken numerically).
FittedPeak Physical(const ClusterSum& model, const Vector& x, int k, const Region& r,
                    const Eigen::MatrixXd& cov) {
    const ShapeFigures s = model.Figures(x, k);
    FittedPeak p;
    p.family = &model.Family();
    p.height = s.height * r.Y;
    p.centre = r.Time(s.centre);
    p.apexTime = r.Time(s.apex);
    p.area = s.area * r.Y * r.T;
    p.halfWidth = s.halfWidth * r.T;
    p.sigma = s.sigma * r.T, p.tau = s.tau * r.T;
    p.component = k;
    const int at = ClusterSum::At(k);
    p.curve.family = &model.Family();
    p.curve.bounds = model.Bounds();
    for (int i = 0; i < kComponentParameters; ++i)
        p.curve.p[static_cast<std::size_t>(i)] = x[at + i];
    p.curve.t0 = r.t0, p.curve.T = r.T, p.curve.Y = r.Y;
    Vector grad = Vector::Zero(x.size());
    for (int i = at; i < at + kComponentParameters; ++i) {
        constexpr double h = 1e-5;
        Vector up = x, down = x;
        up[i] += h, down[i] -= h;
        grad[i] = (model.Height(up, k) - model.Height(down, k)) / (2 * h);
    }
    const double variance = grad.dot(cov * grad);
    p.u = variance >= 0 ? std::sqrt(variance) * r.Y : NAN;
    return p;
}

// A window that holds the apexes of several components takes the one nearest its time, the
// one the user chose, as its peak (as it takes the nearest of the peak table's).
void NearestInWindows(std::vector<FittedPeak>& components, const PeakWindow w[2], int held) {
    const auto windows = static_cast<std::size_t>(held);
    for (std::size_t k = 0; k < windows; ++k)
        for (std::size_t j = windows; j < components.size(); ++j) {
            const double t = components[j].apexTime;
            if (t >= w[k].From() && t <= w[k].To() &&
                std::fabs(t - w[k].Time()) < std::fabs(components[k].apexTime - w[k].Time()))
                std::swap(components[k], components[j]);
        }
}
}  // namespace

void FillResult(PairFit& fit, const FitOfModel& f, const Chromatogram& c, const Region& r,
                const PeakWindow w[2]) {
    const ClusterSum& model = f.model;
    const double dof = r.Dof(f.parameters), ssr = f.ssr;
    Vector residual(static_cast<Eigen::Index>(r.n));
    model(f.x, residual);
    fit.residual.resize(r.n);
    for (std::size_t i = 0; i < r.n; ++i)
        fit.residual[i] = -residual[static_cast<Eigen::Index>(i)] * r.Y;
    const Eigen::MatrixXd cov = ModelVariance(ssr, dof, fit.residual, r.Noise()) * f.unitCovariance;
    fit.family = &model.Family();
    fit.rms = std::sqrt(ssr / dof) * r.Y;
    const auto from = c.times.begin() + static_cast<long>(r.first);
    fit.times.assign(from, from + static_cast<long>(r.n));
    fit.baselines = {{fit.times.front(), fit.times.back(), r.t0, r.y0 + r.Y * f.x[ClusterSum::kB0],
                      r.Y * f.x[ClusterSum::kB1] / r.T}};
    fit.components.clear();
    for (int k = 0; k < model.Components(); ++k)
        fit.components.push_back(Physical(model, f.x, k, r, cov));
    NearestInWindows(fit.components, w, r.held);
    for (int k = 0; k < r.held; ++k) fit.peak[k] = fit.components[static_cast<std::size_t>(k)];
    if (r.held == 2) fit.resolution = Resolution(fit.peak[0], fit.peak[1]);
    // The residual against the run's noise, and the runs test of its signs: what a reader
    // sees of how closely the model follows the signal.
    fit.quality = std::sqrt(ssr / dof) / r.Noise();
    fit.runsZ = RunsZ(fit.residual);
}

void TakeOtherFamily(PairFit& fit, const PairFit& other, double likeness, int held) {
    for (int k = 0; k < held; ++k) {
        FittedPeak& p = fit.peak[k];
        double theirs = NAN;
        for (const FittedPeak& o : other.components)
            if (o.component == p.component) theirs = o.height;
        if (!std::isfinite(theirs)) continue;
        // Where families that describe the signal alike split the pair otherwise, the
        // difference is an uncertainty of the height the model's shape alone brings; a family
        // the signal plainly refuses says little.
        const double shift = likeness * (theirs - p.height);
        if (std::fabs(shift) <= std::fabs(p.shapeShift)) continue;
        p.shapeShift = shift;
        for (FittedPeak& c : fit.components)
            if (c.component == p.component) c.shapeShift = shift;
    }
}

void AddShapeUncertainty(PairFit& fit, int held) {
    for (int k = 0; k < held; ++k) {
        FittedPeak& p = fit.peak[k];
        p.u = std::hypot(p.u, p.shapeShift / 2);
        for (FittedPeak& c : fit.components)
            if (c.component == p.component) c.u = p.u;
    }
}

void AddTopUncertainty(PairFit& fit, const Region& r) {
    for (int k = 0; k < r.held; ++k) {
        FittedPeak& p = fit.peak[k];
        const auto kk = static_cast<std::size_t>(k);
        double sum = 0;
        int points = 0;
        for (std::size_t i = 0; i < fit.times.size(); ++i)
            if (fit.Component(kk, fit.times[i]) >= kTopShare * p.height)
                sum += fit.residual[i], ++points;
        p.topShift = TopShift(points > 0 ? sum / points : 0, r.Noise() * r.Y, points);
        p.u = std::hypot(p.u, p.topShift);
        for (FittedPeak& c : fit.components)
            if (c.component == p.component) c.u = p.u, c.topShift = p.topShift;
    }
}

double ModelVariance(double ssr, double dof, const std::vector<double>& residual, double noise) {
    return std::max(ssr / (dof * IndependentShare(residual)), noise * noise);
}

FitVerdict JudgeHeights(const PairFit& fit, const Region& r) {
    for (int k = 0; k < r.held; ++k)
        if (FitVerdict v = JudgeTop(k, fit.peak[k].topShift, fit.peak[k].height); !v.Ok()) return v;
    for (int k = 0; k < r.held; ++k)
        if (FitVerdict v = JudgeShapeShift(k, fit.peak[k].height, fit.peak[k].shapeShift); !v.Ok())
            return v;
    for (int k = 0; k < r.held; ++k)
        if (FitVerdict v = JudgeUncertainty(k, fit.peak[k].height, fit.peak[k].u); !v.Ok())
            return v;
    return FitVerdict{};
}
