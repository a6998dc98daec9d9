/*
 * Evaluates a baseline plus EMG components that share a single σ and τ, as residuals and slopes
 * for a least-squares solver. The shape is therefore worked out once per call, and its two columns
 * of the Jacobian gather a term from each component. Components are summed only within their
 * reach, which needs u in ascending order. u and v are held by reference and must outlive the
 * object.
 */
#include "emgsum.h"

#include <algorithm>
#include <cmath>

#include "bounds.h"
#include "emg.h"

EmgSum::EmgSum(const std::vector<double>& u, const std::vector<double>& v, int components)
    : DenseFunctor<double>(Parameters(components), static_cast<int>(u.size())),
      u_(u),
      v_(v),
      components_(components) {}

double EmgSum::Sigma(const Eigen::VectorXd& x) {
    // The clamp keeps σ positive and finite, between about 1e-13 and 1e13, however far a step
    // goes.
    return std::exp(std::clamp(x[kLogSigma], -kLogLimit, kLogLimit));
}

namespace {
constexpr double kSpan = kEmgMostRatio - kEmgLeastRatio;
}  // namespace

double EmgSum::Tau(const Eigen::VectorXd& x) {
    return Sigma(x) * (kEmgLeastRatio + kSpan * Logistic(x[kTail]));
}

double EmgSum::TailParameter(double ratio) {
    // The ratio becomes its share of the span: 2.51 gives (2.51 − 0.02) / 4.98 = 0.5, the middle
    // of the range.
    return LogisticParameter((ratio - kEmgLeastRatio) / kSpan);
}

double EmgSum::Baseline(const Eigen::VectorXd& x, double u) {
    return x[kB0] + x[kB1] * u;
}

double EmgSum::Component(const Eigen::VectorXd& x, int k, double u) {
    return x[Area(k)] * EmgShape(u, x[Centre(k)], Sigma(x), Tau(x));
}

// Each component only where it is more than nothing: a region holds several peaks, and each
// is of its own stretch.
int EmgSum::operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
    const double s = Sigma(x), tau = Tau(x);
    for (std::size_t i = 0; i < u_.size(); ++i)
        f[static_cast<Eigen::Index>(i)] = Baseline(x, u_[i]) - v_[i];
    for (int k = 0; k < components_; ++k) {
        const auto [from, to] = Inside(u_, EmgReach(x[Centre(k)], s, tau));
        for (std::size_t i = from; i < to; ++i)
            f[static_cast<Eigen::Index>(i)] += x[Area(k)] * EmgShape(u_[i], x[Centre(k)], s, tau);
    }
    for (Eigen::Index i = 0; i < f.size(); ++i)
        if (!std::isfinite(f[i])) f[i] = 1e10;
    return 0;
}

int EmgSum::df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
    const double s = Sigma(x), tau = Tau(x), l = Logistic(x[kTail]);
    // The slope of τ by the tail's parameter at fixed σ; it fades towards either end of the range,
    // where l(1 − l) nears zero.
    const double dTau = s * kSpan * l * (1 - l);
    // Needed for the rows out of reach, and because the shared shape columns are added to.
    J.setZero();
    for (std::size_t i = 0; i < u_.size(); ++i) {
        J(static_cast<Eigen::Index>(i), kB0) = 1;
        J(static_cast<Eigen::Index>(i), kB1) = u_[i];
    }
    for (int k = 0; k < components_; ++k) {
        const double a = x[Area(k)];
        const auto [from, to] = Inside(u_, EmgReach(x[Centre(k)], s, tau));
        for (std::size_t i = from; i < to; ++i) {
            const auto row = static_cast<Eigen::Index>(i);
            const EmgSlopes e = EmgShapeAndSlopes(u_[i], x[Centre(k)], s, tau);
            J(row, Area(k)) = e.g;
            J(row, Centre(k)) = a * e.dmu;
            // τ = σ·ratio: log σ moves τ with σ; the tail's parameter moves the ratio alone.
            J(row, kLogSigma) += s * a * (e.dsigma + e.dtau * tau / s);
            // Added, not assigned: where two components overlap, both depend on this one
            // parameter.
            J(row, kTail) += a * e.dtau * dTau;
        }
    }
    // A single NaN or infinity would spread through the solver's matrix products; zero drops just
    // that entry.
    if (!J.allFinite()) J = J.unaryExpr([](double d) { return std::isfinite(d) ? d : 0.0; });
    return 0;
}
