// The model a cluster of peaks is fitted with: a straight baseline and any number of EMG
// components that share one shape (σ, τ), each with its own area and centre. Its residuals
// and their Jacobian over a region, as Eigen's Levenberg–Marquardt asks for them.
//
// It works in the region's normalised units, so that every parameter is of order one. σ is kept
// as its logarithm, τ as its share of σ within the tails an EMG may take (emg.h).
#pragma once

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>
#include <vector>

struct EmgSum : Eigen::DenseFunctor<double> {
    // Where each parameter lies in the vector: the baseline b0 + b1·u, the shared shape, then
    // each component's area and centre.
    // The shape: log σ, and the tail's parameter, τ/σ = kEmgLeastRatio + span·logistic(q).
    enum { kB0, kB1, kLogSigma, kTail, kFirstComponent };
    static constexpr int Area(int k) { return kFirstComponent + 2 * k; }
    static constexpr int Centre(int k) { return kFirstComponent + 2 * k + 1; }
    static int Parameters(int components) { return kFirstComponent + 2 * components; }
    // Beyond this a logarithm of the shape is no shape at all.
    static constexpr double kLogLimit = 30;
    // The parameter of the tail τ/σ = ratio (kept inside its range).
    static double TailParameter(double ratio);

    EmgSum(const std::vector<double>& u, const std::vector<double>& v, int components);
    int Components() const { return components_; }

    // The residuals model minus signal; a step into nonsense gets one it cannot accept.
    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const;
    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const;

    // The model's parts at u: the baseline, and one component without it.
    static double Baseline(const Eigen::VectorXd& x, double u);
    static double Component(const Eigen::VectorXd& x, int k, double u);
    static double Sigma(const Eigen::VectorXd& x);
    static double Tau(const Eigen::VectorXd& x);

  private:
    const std::vector<double>& u_;
    const std::vector<double>& v_;
    int components_;
};
