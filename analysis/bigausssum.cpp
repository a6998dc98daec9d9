/*
 * Gives Eigen's Levenberg–Marquardt the residuals, model minus signal, and their analytic Jacobian
 * for a straight baseline plus bi-Gaussian components. Both calls read the same parameter vector
 * through the index helpers, and widths pass through Width, so a change to the curve or the width
 * mapping has to be made in both.
 */
#include "bigausssum.h"

#include <algorithm>
#include <cmath>

#include "bounds.h"

// u and v are held by reference, so they must outlive this object and keep their length.
BiGaussSum::BiGaussSum(const std::vector<double>& u, const std::vector<double>& v, int components,
                       double leastSigma)
    : DenseFunctor<double>(Parameters(components), static_cast<int>(u.size())),
      u_(u),
      v_(v),
      components_(components),
      least_(leastSigma) {}

double BiGaussSum::Width(const Eigen::VectorXd& x, int index) const {
    return AboveFloor(least_, x[index]);
}

// A sigma at or below the floor lands just above it: with least 0.1 it becomes about 0.1001, which
// keeps the logarithm finite.
void BiGaussSum::SetWidth(Eigen::VectorXd& x, int index, double sigma) const {
    x[index] = FloorParameter(least_, sigma);
}

double BiGaussSum::Shape(double x, double left, double right) {
    const double s = x < 0 ? left : right;
    return std::exp(-0.5 * x * x / (s * s));
}

int BiGaussSum::operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
    for (std::size_t i = 0; i < u_.size(); ++i) {
        double m = x[kB0] + x[kB1] * u_[i];
        for (int k = 0; k < components_; ++k)
            m += x[Height(k)] * Shape(u_[i] - x[Apex(k)], Width(x, Left(k)), Width(x, Right(k)));
        const double r = m - v_[i];
        // The huge residual makes the solver reject the step instead of spreading NaN through its
        // sums.
        f[static_cast<Eigen::Index>(i)] = std::isfinite(r) ? r : 1e10;
    }
    return 0;
}

int BiGaussSum::df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
    for (int k = 0; k < components_; ++k) {
        const double left = Width(x, Left(k)), right = Width(x, Right(k)), h = x[Height(k)];
        for (std::size_t i = 0; i < u_.size(); ++i) {
            const auto row = static_cast<Eigen::Index>(i);
            const double t = u_[i] - x[Apex(k)];
            const bool before = t < 0;
            const double s = before ? left : right;
            const double e = std::exp(-0.5 * t * t / (s * s));
            J(row, Height(k)) = e;
            J(row, Apex(k)) = h * e * t / (s * s);
            // By the chain rule, s - least_ is the derivative of the width by its free parameter.
            const double dS = h * e * t * t / (s * s * s) * (s - least_);
            J(row, Left(k)) = before ? dS : 0;
            J(row, Right(k)) = before ? 0 : dS;
        }
    }
    for (std::size_t i = 0; i < u_.size(); ++i) {
        J(static_cast<Eigen::Index>(i), kB0) = 1;
        J(static_cast<Eigen::Index>(i), kB1) = u_[i];
    }
    if (!J.allFinite()) J = J.unaryExpr([](double d) { return std::isfinite(d) ? d : 0.0; });
    return 0;
}
