// A second family of peak shapes for the same cluster: the exponential–Gaussian hybrid (EGH),
// h·exp(−x²/(2σ² + τx)), each component with its own height, apex, σ and τ, on the same
// straight baseline and in the same normalised units as the EMG models. Real peaks are neither
// shape; where the two families split a pair alike, the split does not rest on the shape the
// fit assumed, and where they do not, the difference is an uncertainty the heights carry.
#pragma once

#include <Eigen/Dense>
#include <unsupported/Eigen/LevenbergMarquardt>
#include <vector>

struct EghSum : Eigen::DenseFunctor<double> {
    enum { kB0, kB1, kFirstComponent };
    static constexpr int kPerComponent = 4;
    static constexpr int Height(int k) { return kFirstComponent + kPerComponent * k; }
    static constexpr int Apex(int k) { return Height(k) + 1; }
    static constexpr int Width(int k) { return Height(k) + 2; }
    static constexpr int Tail(int k) { return Height(k) + 3; }
    static int Parameters(int components) { return kFirstComponent + kPerComponent * components; }
    static constexpr double kMostRatio = 4;  // τ/σ

    EghSum(const std::vector<double>& u, const std::vector<double>& v, int components,
           double leastSigma);
    int Components() const { return components_; }
    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const;
    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const;

    double Sigma(const Eigen::VectorXd& x, int k) const;
    double Tau(const Eigen::VectorXd& x, int k) const;
    void SetShape(Eigen::VectorXd& x, int k, double sigma, double tau) const;
    static double Shape(double x, double sigma, double tau);

  private:
    const std::vector<double>& u_;
    const std::vector<double>& v_;
    int components_;
    double least_;
};

// The shape's full width at half its height, and its area for a height of one.
double EghHalfWidth(double sigma, double tau);
double EghArea(double sigma, double tau);
