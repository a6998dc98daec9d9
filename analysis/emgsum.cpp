#include "emgsum.h"

#include <algorithm>
#include <cmath>

#include "emg.h"

EmgSum::EmgSum(const std::vector<double>& u, const std::vector<double>& v, int components)
    : DenseFunctor<double>(Parameters(components), static_cast<int>(u.size())),
      u_(u),
      v_(v),
      components_(components) {}

double EmgSum::Sigma(const Eigen::VectorXd& x) {
    return std::exp(std::clamp(x[kLogSigma], -kLogLimit, kLogLimit));
}

double EmgSum::Tau(const Eigen::VectorXd& x) {
    return std::exp(std::clamp(x[kLogTau], -kLogLimit, kLogLimit));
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
    const double s = Sigma(x), tau = Tau(x);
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
            J(row, kLogSigma) += s * a * e.dsigma;
            J(row, kLogTau) += tau * a * e.dtau;
        }
    }
    if (!J.allFinite()) J = J.unaryExpr([](double d) { return std::isfinite(d) ? d : 0.0; });
    return 0;
}
