#include "fitresult.h"

#include <array>
#include <cmath>
#include <type_traits>

#include "emg.h"

namespace {
using Vector = Eigen::VectorXd;

// The covariance s²·(JᵀJ)⁺ with s² the model's own error (ModelVariance): on a real peak no
// model is its shape, and the heights' u says so. As a pseudo-inverse: where the fit cannot
// tell a direction (a tail at its limit leaves its column nearly empty), that parameter counts
// as fixed rather than unknowable.
template <class Model>
Eigen::MatrixXd Covariance(const Model& model, const Vector& x, double s2) {
    Eigen::MatrixXd J(model.values(), model.inputs());
    model.df(x, J);
    const Eigen::MatrixXd JtJ = J.transpose() * J;
    return s2 * Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd>(JtJ).pseudoInverse();
}

double Variance(const Vector& grad, const Eigen::MatrixXd& cov) {
    return grad.dot(cov * grad);
}

// An EMG component's shape, whether each has its own or all share one.
double SigmaOf(const EmgOwnSum& model, const Vector& x, int k) {
    return model.Sigma(x, k);
}
double TauOf(const EmgOwnSum& model, const Vector& x, int k) {
    return model.Tau(x, k);
}
std::array<int, 2> ShapeOf(const EmgOwnSum&, int k) {
    return {EmgOwnSum::Width(k), EmgOwnSum::Tail(k)};
}
double SigmaOf(const EmgSum&, const Vector& x, int) {
    return EmgSum::Sigma(x);
}
double TauOf(const EmgSum&, const Vector& x, int) {
    return EmgSum::Tau(x);
}
std::array<int, 2> ShapeOf(const EmgSum&, int) {
    return {EmgSum::kLogSigma, EmgSum::kLogTau};
}

// The height of EMG component k: its area times its shape's maximum.
template <class Model>
double HeightOf(const Model& model, const Vector& x, int k) {
    return x[Model::Area(k)] * EmgMode(SigmaOf(model, x, k), TauOf(model, x, k)).second;
}

// A fitted component in the run's units, and its height's uncertainty through the covariance
// by the delta method.
template <class Model>
requires std::is_same_v<Model, EmgOwnSum> || std::is_same_v<Model, EmgSum> FittedPeak
Physical(const Model& model, const Vector& x, int k, const Region& r, const Eigen::MatrixXd& cov) {
    const double s = SigmaOf(model, x, k), tau = TauOf(model, x, k);
    const auto [offset, top] = EmgMode(s, tau);
    const double area = x[Model::Area(k)];
    FittedPeak p;
    p.family = PeakFamily::Emg;
    p.height = area * top * r.Y;
    p.centre = r.Time(x[Model::Centre(k)]);
    p.apexTime = r.Time(x[Model::Centre(k)] + offset);
    p.area = area * r.Y * r.T;
    p.halfWidth = EmgHalfWidth(s, tau) * r.T;
    p.sigma = s * r.T, p.tau = tau * r.T;
    p.component = k;
    Vector grad = Vector::Zero(x.size());
    grad[Model::Area(k)] = top;
    for (int i : ShapeOf(model, k)) {
        constexpr double h = 1e-5;
        Vector up = x, down = x;
        up[i] += h, down[i] -= h;
        grad[i] = (HeightOf(model, up, k) - HeightOf(model, down, k)) / (2 * h);
    }
    const double variance = Variance(grad, cov);
    p.u = variance >= 0 ? std::sqrt(variance) * r.Y : NAN;
    return p;
}

// The same for an EGH component, whose height and apex are parameters of their own; its
// width at half height and area taken from the shape itself.
FittedPeak Physical(const EghSum& model, const Vector& x, int k, const Region& r,
                    const Eigen::MatrixXd& cov) {
    const double s = model.Sigma(x, k), tau = model.Tau(x, k);
    FittedPeak p;
    p.family = PeakFamily::Egh;
    p.height = x[EghSum::Height(k)] * r.Y;
    p.apexTime = p.centre = r.Time(x[EghSum::Apex(k)]);
    p.halfWidth = EghHalfWidth(s, tau) * r.T;
    p.area = x[EghSum::Height(k)] * EghArea(s, tau) * r.Y * r.T;
    p.sigma = s * r.T, p.tau = tau * r.T;
    p.component = k;
    const double variance = cov(EghSum::Height(k), EghSum::Height(k));
    p.u = variance >= 0 ? std::sqrt(variance) * r.Y : NAN;
    return p;
}

// The same for a bi-Gaussian component: its height and apex are parameters, its two widths
// give its width at half height and its area.
FittedPeak Physical(const BiGaussSum& model, const Vector& x, int k, const Region& r,
                    const Eigen::MatrixXd& cov) {
    const double left = model.Width(x, BiGaussSum::Left(k)),
                 right = model.Width(x, BiGaussSum::Right(k));
    FittedPeak p;
    p.family = PeakFamily::BiGauss;
    p.height = x[BiGaussSum::Height(k)] * r.Y;
    p.apexTime = p.centre = r.Time(x[BiGaussSum::Apex(k)]);
    p.halfWidth = std::sqrt(2 * std::log(2.0)) * (left + right) * r.T;
    p.area = x[BiGaussSum::Height(k)] * std::sqrt(M_PI / 2) * (left + right) * r.Y * r.T;
    p.sigma = left * r.T, p.tau = right * r.T;
    p.component = k;
    const double variance = cov(BiGaussSum::Height(k), BiGaussSum::Height(k));
    p.u = variance >= 0 ? std::sqrt(variance) * r.Y : NAN;
    return p;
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
}  // namespace

template <class Model>
void FillResult(PairFit& fit, const Model& model, const Vector& x, double ssr,
                const Chromatogram& c, const Region& r, const PeakWindow w[2]) {
    const double dof = r.Dof(model.inputs());
    Vector f(static_cast<Eigen::Index>(r.n));
    model(x, f);
    fit.residual.resize(r.n);
    for (std::size_t i = 0; i < r.n; ++i) fit.residual[i] = -f[static_cast<Eigen::Index>(i)] * r.Y;
    const Eigen::MatrixXd cov =
        Covariance(model, x, ModelVariance(ssr, dof, fit.residual, r.Noise()));
    fit.rms = std::sqrt(ssr / dof) * r.Y;
    fit.baseTime = r.t0;
    fit.baseValue = r.y0 + r.Y * x[Model::kB0];
    fit.baseSlope = r.Y * x[Model::kB1] / r.T;
    fit.components.clear();
    for (int k = 0; k < model.Components(); ++k)
        fit.components.push_back(Physical(model, x, k, r, cov));
    NearestInWindows(fit.components, w);
    for (int k = 0; k < 2; ++k) fit.peak[k] = fit.components[static_cast<std::size_t>(k)];
    fit.resolution = Resolution(fit.peak[0], fit.peak[1]);
    const auto from = c.times.begin() + static_cast<long>(r.first);
    fit.times.assign(from, from + static_cast<long>(r.n));
    // The residual against the run's noise, and the runs test of its signs: what a reader
    // sees of how closely the model follows the signal.
    fit.quality = std::sqrt(ssr / dof) / r.Noise();
    fit.runsZ = RunsZ(fit.residual);
}

template void FillResult(PairFit&, const EmgSum&, const Vector&, double, const Chromatogram&,
                         const Region&, const PeakWindow[2]);
template void FillResult(PairFit&, const EmgOwnSum&, const Vector&, double, const Chromatogram&,
                         const Region&, const PeakWindow[2]);
template void FillResult(PairFit&, const EghSum&, const Vector&, double, const Chromatogram&,
                         const Region&, const PeakWindow[2]);
template void FillResult(PairFit&, const BiGaussSum&, const Vector&, double, const Chromatogram&,
                         const Region&, const PeakWindow[2]);

void TakeOtherFamily(PairFit& fit, const PairFit& other, double likeness) {
    for (int k = 0; k < 2; ++k) {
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

void AddShapeUncertainty(PairFit& fit) {
    for (FittedPeak& p : fit.peak) {
        p.u = std::hypot(p.u, p.shapeShift / 2);
        for (FittedPeak& c : fit.components)
            if (c.component == p.component) c.u = p.u;
    }
}

double ModelVariance(double ssr, double dof, const std::vector<double>& residual, double noise) {
    return std::max(ssr / (dof * IndependentShare(residual)), noise * noise);
}

FitVerdict JudgeHeights(const PairFit& fit, const Region& r) {
    for (int k = 0; k < 2; ++k) {
        // The points where the window's peak stands above half its height.
        const auto kk = static_cast<std::size_t>(k);
        double squares = 0;
        int points = 0;
        for (std::size_t i = 0; i < fit.times.size(); ++i)
            if (fit.Component(kk, fit.times[i]) >= fit.peak[k].height / 2)
                squares += fit.residual[i] * fit.residual[i], ++points;
        const double rms = points > 0 ? std::sqrt(squares / points) : 0;
        if (FitVerdict v = JudgeTop(k, rms, fit.peak[k].height, r.Noise() * r.Y, points); !v.Ok())
            return v;
    }
    for (int k = 0; k < 2; ++k)
        if (FitVerdict v = JudgeUncertainty(k, fit.peak[k].height, fit.peak[k].u); !v.Ok())
            return v;
    return FitVerdict{};
}
