// The model a cluster of peaks is fitted with: a straight baseline b0 + b1·u and any number of
// components of one family (family.h), each of its own shape. Its residuals and their Jacobian
// over a region, as Eigen's Levenberg–Marquardt asks for them, in the region's normalised
// units.
#pragma once

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>
#include <vector>

#include "family.h"

class ClusterSum : public Eigen::DenseFunctor<double> {
  public:
    // Where each parameter lies in the vector: the baseline, then each component's.
    enum { kB0, kB1, kFirstComponent };
    static constexpr int At(int k) { return kFirstComponent + ShapeFamily::kParameters * k; }
    static int Parameters(int components) { return At(components); }

    ClusterSum(const ShapeFamily& family, const std::vector<double>& u,
               const std::vector<double>& v, int components, WidthBounds bounds);
    const ShapeFamily& Family() const { return family_; }
    const WidthBounds& Bounds() const { return bounds_; }
    int Components() const { return components_; }

    // The residuals model minus signal; a step into nonsense gets one it cannot accept.
    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const;
    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const;

    // The model's parts at u: the baseline, and one component without it.
    static double Baseline(const Eigen::VectorXd& x, double u) { return x[kB0] + x[kB1] * u; }
    double Component(const Eigen::VectorXd& x, int k, double u) const;
    double Curve(const Eigen::VectorXd& x, double u) const;  // the whole model at u
    double Height(const Eigen::VectorXd& x, int k) const;
    ShapeFigures Figures(const Eigen::VectorXd& x, int k) const;
    // The parameters of component k closest to the EMG peak e.
    void Start(Eigen::VectorXd& x, int k, const EmgPeak& e) const;
    // The same parameters without component k.
    static Eigen::VectorXd Without(const Eigen::VectorXd& x, int k);

  private:
    const ShapeFamily& family_;
    const std::vector<double>& u_;
    const std::vector<double>& v_;
    int components_;
    WidthBounds bounds_;
};
