// A family of peak shapes a cluster is fitted with, as one piece: a component's parameters,
// its value and slopes over the region's points, its start from where an EMG fit left the
// peak, and what a chromatographer reads of it (height, apex, width at half height, area).
// Everything in the fit's normalised units (time u, signal v, fitregion.h). The cluster fit
// loops over the families it is given (Families()); each is a file of its own.
#pragma once

#include <Eigen/Dense>
#include <span>
#include <vector>

#include "bounds.h"

// A peak as an EMG describes it: its apex and height, its rise σ and its tail τ. Every family
// starts from the EMG fit's components so described.
struct EmgPeak {
    double apex = 0, height = 0, sigma = 0, tau = 0;
};

// What is read of a component: its maximum, where it lies, the shape's own centre (the EMG's
// μ; the apex for the others), its width at half height, its area, and its rise and tail as
// an EMG's σ and τ.
struct ShapeFigures {
    double height = 0, apex = 0, centre = 0, halfWidth = 0, area = 0, sigma = 0, tau = 0;
};

class ShapeFamily {
  public:
    static constexpr int kParameters = kComponentParameters;
    virtual ~ShapeFamily() = default;
    virtual const char* Name() const = 0;
    // A component of parameters p (kParameters of them) at u.
    virtual double Value(const double* p, const WidthBounds& b, double u) const = 0;
    // The component added into f over the points of u it reaches.
    virtual void Add(const double* p, const WidthBounds& b, const std::vector<double>& u,
                     Eigen::VectorXd& f) const = 0;
    // Its slopes by p into the columns [column, column + kParameters) of J, over the points it
    // reaches; the other rows of those columns are left as they are (zero).
    virtual void Slopes(const double* p, const WidthBounds& b, const std::vector<double>& u,
                        Eigen::MatrixXd& J, int column) const = 0;
    // The parameters of the component closest to the EMG peak e.
    virtual void Start(const EmgPeak& e, const WidthBounds& b, double* p) const = 0;
    // Its maximum alone (cheaper than every figure, for the slopes of the height).
    virtual double Height(const double* p, const WidthBounds& b) const = 0;
    virtual ShapeFigures Figures(const double* p, const WidthBounds& b) const = 0;
};

// The families a cluster is fitted with, the one it is seeded and pruned with first.
std::span<const ShapeFamily* const> Families();
