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

int EmgSum::operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
    const double s = Sigma(x), tau = Tau(x);
    for (std::size_t i = 0; i < u_.size(); ++i) {
        double m = Baseline(x, u_[i]);
        for (int k = 0; k < components_; ++k)
            m += x[Area(k)] * EmgShape(u_[i], x[Centre(k)], s, tau);
        const double r = m - v_[i];
        f[static_cast<Eigen::Index>(i)] = std::isfinite(r) ? r : 1e10;
    }
    return 0;
}

int EmgSum::df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
    const double s = Sigma(x), tau = Tau(x);
    for (std::size_t i = 0; i < u_.size(); ++i) {
        const auto row = static_cast<Eigen::Index>(i);
        J(row, kB0) = 1;
        J(row, kB1) = u_[i];
        double ds = 0, dt = 0;
        for (int k = 0; k < components_; ++k) {
            const EmgSlopes e = EmgShapeAndSlopes(u_[i], x[Centre(k)], s, tau);
            const double a = x[Area(k)];
            J(row, Area(k)) = e.g;
            J(row, Centre(k)) = a * e.dmu;
            ds += a * e.dsigma;
            dt += a * e.dtau;
        }
        J(row, kLogSigma) = s * ds;
        J(row, kLogTau) = tau * dt;
    }
    if (!J.allFinite()) J = J.unaryExpr([](double d) { return std::isfinite(d) ? d : 0.0; });
    return 0;
}
