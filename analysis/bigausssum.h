// A third family of peak shapes for the same cluster: the bi-Gaussian, a Gaussian of one width
// before its apex and of another after it, each component with its own height, apex and two
// widths. Its tail is a Gaussian's, not an exponential's: where it splits a pair otherwise
// than the EMG and the EGH, the split rests on how the tail is drawn.
#pragma once

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>
#include <vector>

struct BiGaussSum : Eigen::DenseFunctor<double> {
    enum { kB0, kB1, kFirstComponent };
    static constexpr int kPerComponent = 4;
    static constexpr int Height(int k) { return kFirstComponent + kPerComponent * k; }
    static constexpr int Apex(int k) { return Height(k) + 1; }
    static constexpr int Left(int k) { return Height(k) + 2; }
    static constexpr int Right(int k) { return Height(k) + 3; }
    static int Parameters(int components) { return kFirstComponent + kPerComponent * components; }

    BiGaussSum(const std::vector<double>& u, const std::vector<double>& v, int components,
               double leastSigma);
    int Components() const { return components_; }
    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const;
    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const;

    double Width(const Eigen::VectorXd& x, int index) const;  // σ from its parameter
    void SetWidth(Eigen::VectorXd& x, int index, double sigma) const;
    static double Shape(double x, double left, double right);

  private:
    const std::vector<double>& u_;
    const std::vector<double>& v_;
    int components_;
    double least_;
};
