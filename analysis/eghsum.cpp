/*
 * Fits a region's signal with a straight baseline plus EGH components, giving a least-squares
 * solver the residuals and their analytic slopes. The solver moves free numbers; Sigma and Tau
 * turn them into σ and τ, and SetShape goes the other way for a start. Residuals and slopes both
 * read the shape through Sigma and Tau, so they describe one curve. u and v are held by reference:
 * they must outlive the object and be equally long.
 */
#include "eghsum.h"

#include <algorithm>
#include <cmath>

#include "bounds.h"

EghSum::EghSum(const std::vector<double>& u, const std::vector<double>& v, int components,
               double leastSigma)
    : DenseFunctor<double>(Parameters(components), static_cast<int>(u.size())),
      u_(u),
      v_(v),
      components_(components),
      least_(leastSigma) {}

double EghSum::Sigma(const Eigen::VectorXd& x, int k) const {
    return AboveFloor(least_, x[Width(k)]);
}

double EghSum::Tau(const Eigen::VectorXd& x, int k) const {
    return Sigma(x, k) * kMostRatio * Logistic(x[Tail(k)]);
}

void EghSum::SetShape(Eigen::VectorXd& x, int k, double sigma, double tau) const {
    x[Width(k)] = FloorParameter(least_, sigma);
    // The share of the greatest τ/σ is held off 0 and 1, where the logarithm below is infinite: τ
    // = 0 gives 1e-4 and a parameter near −9.21, τ = 2σ gives 0.5 and a parameter of 0.
    const double f = std::clamp(tau / std::max(sigma, least_) / kMostRatio, 1e-4, 1 - 1e-4);
    x[Tail(k)] = std::log(f / (1 - f));
}

double EghSum::Shape(double x, double sigma, double tau) {
    const double d = 2 * sigma * sigma + tau * x;
    // The curve has already sunk to zero where d does, at x = −2σ²/τ: with σ = 1 and τ = 4, that
    // is x = −0.5.
    return d > 0 ? std::exp(-x * x / d) : 0.0;
}

int EghSum::operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
    for (std::size_t i = 0; i < u_.size(); ++i) {
        double m = x[kB0] + x[kB1] * u_[i];
        for (int k = 0; k < components_; ++k)
            m += x[Height(k)] * Shape(u_[i] - x[Apex(k)], Sigma(x, k), Tau(x, k));
        const double r = m - v_[i];
        f[static_cast<Eigen::Index>(i)] = std::isfinite(r) ? r : 1e10;
    }
    return 0;
}

int EghSum::df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
    for (int k = 0; k < components_; ++k) {
        const double s = Sigma(x, k), tau = Tau(x, k), h = x[Height(k)];
        const double dSigmaDp = s - least_;
        const double l = Logistic(x[Tail(k)]);
        const double ratio = kMostRatio * l, dRatioDq = kMostRatio * l * (1 - l);
        for (std::size_t i = 0; i < u_.size(); ++i) {
            const auto row = static_cast<Eigen::Index>(i);
            const double t = u_[i] - x[Apex(k)], d = 2 * s * s + tau * t;
            if (!(d > 0)) {
                // J is not cleared beforehand, so the zeros have to be written.
                J(row, Height(k)) = J(row, Apex(k)) = J(row, Width(k)) = J(row, Tail(k)) = 0;
                continue;
            }
            const double e = std::exp(-t * t / d), w = t * t / (d * d);
            J(row, Height(k)) = e;
            J(row, Apex(k)) = h * e * (2 * t / d - tau * w);
            // σ moves τ along with it, τ being σ times the ratio.
            const double dSigma = h * e * w * 4 * s, dTau = h * e * w * t;
            J(row, Width(k)) = (dSigma + dTau * ratio) * dSigmaDp;
            J(row, Tail(k)) = dTau * s * dRatioDq;
        }
    }
    for (std::size_t i = 0; i < u_.size(); ++i) {
        J(static_cast<Eigen::Index>(i), kB0) = 1;
        J(static_cast<Eigen::Index>(i), kB1) = u_[i];
    }
    if (!J.allFinite()) J = J.unaryExpr([](double d) { return std::isfinite(d) ? d : 0.0; });
    return 0;
}

double EghHalfWidth(double sigma, double tau) {
    // Half height where x² = ln 2·(2σ² + τx): the two roots of x² − ln2·τ·x − 2 ln2·σ² = 0.
    const double l = std::log(2.0);
    // The roots' distance is the root of the discriminant; τ = 0 leaves the Gaussian's 2.355σ.
    return std::sqrt(l * l * tau * tau + 8 * l * sigma * sigma);
}

double EghArea(double sigma, double tau) {
    // By the midpoint rule over where the shape is above a millionth of its height.
    const double left = -6 * sigma, right = 6 * sigma + 30 * tau;
    constexpr int kSteps = 4000;
    // For σ = 1 and τ = 0 the step is 12/4000 = 0.003.
    const double h = (right - left) / kSteps;
    double sum = 0;
    for (int i = 0; i < kSteps; ++i) sum += EghSum::Shape(left + (i + 0.5) * h, sigma, tau);
    return sum * h;
}
