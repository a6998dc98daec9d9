// The model a cluster of real peaks is fitted with: a straight baseline and EMG components
// each with its own area, centre, width σ and tail τ, as two neighbouring peaks of one run
// differ in both. Its residuals and their Jacobian over a region, as Eigen's
// Levenberg–Marquardt asks for them, in the same normalised units as the shared-shape model.
//
// The shape is kept a peak's by its parametrisation rather than by a check afterwards: σ stays
// between a floor (half the sampling step) and a ceiling (a few times the pair's width, so
// that no component spreads under the cluster to take up a misfit), and τ/σ between
// kLeastRatio and kMostRatio, a tail from none at all to several widths.
#pragma once

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>
#include <vector>

struct EmgOwnSum : Eigen::DenseFunctor<double> {
    // Where each parameter lies in the vector: the baseline b0 + b1·u, then each component's
    // area, centre, and the two numbers its σ and τ are made from.
    enum { kB0, kB1, kFirstComponent };
    static constexpr int kPerComponent = 4;
    static constexpr int Area(int k) { return kFirstComponent + kPerComponent * k; }
    static constexpr int Centre(int k) { return Area(k) + 1; }
    static constexpr int Width(int k) { return Area(k) + 2; }
    static constexpr int Tail(int k) { return Area(k) + 3; }
    static int Parameters(int components) { return kFirstComponent + kPerComponent * components; }
    static constexpr double kLeastRatio = 0.02, kMostRatio = 5;

    // leastSigma, mostSigma: the floor and the ceiling of every σ, in the region's units.
    EmgOwnSum(const std::vector<double>& u, const std::vector<double>& v, int components,
              double leastSigma, double mostSigma);
    int Components() const { return components_; }

    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const;
    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const;

    // A component's shape from the parameters, and the parameters that give a shape (σ at or
    // above the floor, τ/σ inside its range, clamped where it is not).
    double Sigma(const Eigen::VectorXd& x, int k) const;
    double Tau(const Eigen::VectorXd& x, int k) const;
    void SetShape(Eigen::VectorXd& x, int k, double sigma, double tau) const;
    static double Baseline(const Eigen::VectorXd& x, double u);
    double Component(const Eigen::VectorXd& x, int k, double u) const;

  private:
    const std::vector<double>& u_;
    const std::vector<double>& v_;
    int components_;
    double least_, most_;
};
