/*
 * Computes residuals and slopes for a baseline plus EMG components that each have a width and tail
 * of their own. Sigma and Tau map free parameters into bounded ranges through a logistic, and
 * SetShape inverts that for a starting shape. Both solver callbacks cut each component to the same
 * reach, found by binary search, so u must be in ascending order. u and v are kept by reference
 * and must outlive the object.
 */
#include "emgown.h"

#include <algorithm>
#include <cmath>

#include "bounds.h"
#include "emg.h"

namespace {
constexpr double kSpan = EmgOwnSum::kMostRatio - EmgOwnSum::kLeastRatio;
}  // namespace

// The ceiling is raised to at least twice the floor, so for a positive floor the span SetShape
// divides by stays positive: a floor of 0.01 with a ceiling of 0.005 gives 0.02.
EmgOwnSum::EmgOwnSum(const std::vector<double>& u, const std::vector<double>& v, int components,
                     double leastSigma, double mostSigma)
    : DenseFunctor<double>(Parameters(components), static_cast<int>(u.size())),
      u_(u),
      v_(v),
      components_(components),
      least_(leastSigma),
      most_(std::max(mostSigma, 2 * leastSigma)) {}

double EmgOwnSum::Sigma(const Eigen::VectorXd& x, int k) const {
    return least_ + (most_ - least_) * Logistic(x[Width(k)]);
}

double EmgOwnSum::Tau(const Eigen::VectorXd& x, int k) const {
    return Sigma(x, k) * (kLeastRatio + kSpan * Logistic(x[Tail(k)]));
}

void EmgOwnSum::SetShape(Eigen::VectorXd& x, int k, double sigma, double tau) const {
    // With bounds 0.01 and 0.05, σ = 0.03 is a share of 0.5 and a parameter of 0. A σ at or below
    // the floor is stored as 1e-4 of the span above it, since a share of 0 has no finite
    // parameter.
    const double w = std::clamp((sigma - least_) / (most_ - least_), 1e-4, 1 - 1e-4);
    x[Width(k)] = std::log(w / (1 - w));
    const double f =
        std::clamp((tau / std::max(sigma, least_) - kLeastRatio) / kSpan, 1e-4, 1 - 1e-4);
    x[Tail(k)] = std::log(f / (1 - f));
}

double EmgOwnSum::Baseline(const Eigen::VectorXd& x, double u) {
    return x[kB0] + x[kB1] * u;
}

double EmgOwnSum::Component(const Eigen::VectorXd& x, int k, double u) const {
    return x[Area(k)] * EmgShape(u, x[Centre(k)], Sigma(x, k), Tau(x, k));
}

// Each component only where it is more than nothing (EmgReach).
int EmgOwnSum::operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
    for (std::size_t i = 0; i < u_.size(); ++i)
        f[static_cast<Eigen::Index>(i)] = Baseline(x, u_[i]) - v_[i];
    for (int k = 0; k < components_; ++k) {
        const double s = Sigma(x, k), t = Tau(x, k), mu = x[Centre(k)], a = x[Area(k)];
        const auto [from, to] = Inside(u_, EmgReach(mu, s, t));
        for (std::size_t i = from; i < to; ++i)
            f[static_cast<Eigen::Index>(i)] += a * EmgShape(u_[i], mu, s, t);
    }
    // Checked once all components are in, so a bad value from any of them or from the baseline is
    // caught.
    for (Eigen::Index i = 0; i < f.size(); ++i)
        if (!std::isfinite(f[i])) f[i] = 1e10;
    return 0;
}

int EmgOwnSum::df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
    // Rows outside a component's reach are not written below and must read zero.
    J.setZero();
    for (int k = 0; k < components_; ++k) {
        const double sigma = Sigma(x, k), ratio = Tau(x, k) / sigma, tau = sigma * ratio;
        // σ = floor + span·L(p) and τ = σ·ratio(q): the chain to p and to q.
        const double lp = Logistic(x[Width(k)]);
        const double dSigmaDp = (most_ - least_) * lp * (1 - lp);
        const double l = Logistic(x[Tail(k)]);
        const double dTauDq = sigma * kSpan * l * (1 - l);
        const double a = x[Area(k)];
        const auto [from, to] = Inside(u_, EmgReach(x[Centre(k)], sigma, tau));
        for (std::size_t i = from; i < to; ++i) {
            const auto row = static_cast<Eigen::Index>(i);
            const EmgSlopes e = EmgShapeAndSlopes(u_[i], x[Centre(k)], sigma, tau);
            J(row, Area(k)) = e.g;
            J(row, Centre(k)) = a * e.dmu;
            // Width moves σ and, at a fixed ratio, τ by ratio times as much, hence both slopes.
            J(row, Width(k)) = a * (e.dsigma + e.dtau * ratio) * dSigmaDp;
            J(row, Tail(k)) = a * e.dtau * dTauDq;
        }
    }
    for (std::size_t i = 0; i < u_.size(); ++i) {
        J(static_cast<Eigen::Index>(i), kB0) = 1;
        J(static_cast<Eigen::Index>(i), kB1) = u_[i];
    }
    if (!J.allFinite()) J = J.unaryExpr([](double d) { return std::isfinite(d) ? d : 0.0; });
    return 0;
}
