// The bi-Gaussian: a Gaussian of one width before its apex and of another after it, each
// component with its own height, apex and two widths. Its tail is a Gaussian's, not an
// exponential's: where it splits a pair otherwise than the EMG and the EGH, the split rests on
// how the tail is drawn.
#include <cmath>

#include "emg.h"
#include "family.h"

namespace {
enum { kHeight, kApex, kLeft, kRight };

class BiGauss final : public ShapeFamily {
  public:
    const char* Name() const override { return "bi-Gaussian"; }

    static double Width(const double* p, int index, const WidthBounds& b) {
        return AboveFloor(b.least, p[index]);
    }

    double Value(const double* p, const WidthBounds& b, double u) const override {
        const double x = u - p[kApex], s = Width(p, x < 0 ? kLeft : kRight, b);
        return p[kHeight] * std::exp(-0.5 * x * x / (s * s));
    }

    // Where it is above e⁻¹⁸ of its height: six widths either side.
    static std::pair<double, double> Reach(const double* p, const WidthBounds& b) {
        return {p[kApex] - 6 * Width(p, kLeft, b), p[kApex] + 6 * Width(p, kRight, b)};
    }

    void Add(const double* p, const WidthBounds& b, const std::vector<double>& u,
             Eigen::VectorXd& f) const override {
        const auto [from, to] = Inside(u, Reach(p, b));
        for (std::size_t i = from; i < to; ++i)
            f[static_cast<Eigen::Index>(i)] += Value(p, b, u[i]);
    }

    void Slopes(const double* p, const WidthBounds& b, const std::vector<double>& u,
                Eigen::MatrixXd& J, int column) const override {
        const double left = Width(p, kLeft, b), right = Width(p, kRight, b), h = p[kHeight];
        const auto [from, to] = Inside(u, Reach(p, b));
        for (std::size_t i = from; i < to; ++i) {
            const auto row = static_cast<Eigen::Index>(i);
            const double t = u[i] - p[kApex];
            const bool before = t < 0;
            const double s = before ? left : right;
            const double e = std::exp(-0.5 * t * t / (s * s));
            J(row, column + kHeight) = e;
            J(row, column + kApex) = h * e * t / (s * s);
            // Each width is the floor and exp of its parameter: its slope is what is above it.
            const double dS = h * e * t * t / (s * s * s) * (s - b.least);
            J(row, column + kLeft) = before ? dS : 0;
            J(row, column + kRight) = before ? 0 : dS;
        }
    }

    void Start(const EmgPeak& e, const WidthBounds& b, double* p) const override {
        p[kHeight] = e.height;
        p[kApex] = e.apex;
        p[kLeft] = FloorParameter(b.least, e.sigma);
        p[kRight] = FloorParameter(b.least, e.sigma + e.tau);
    }

    double Height(const double* p, const WidthBounds&) const override { return p[kHeight]; }

    ShapeFigures Figures(const double* p, const WidthBounds& b) const override {
        const double left = Width(p, kLeft, b), right = Width(p, kRight, b);
        ShapeFigures f;
        f.height = p[kHeight];
        f.apex = f.centre = p[kApex];
        f.halfWidth = std::sqrt(2 * std::log(2.0)) * (left + right);
        f.area = p[kHeight] * std::sqrt(M_PI / 2) * (left + right);
        f.sigma = left, f.tau = right - left;
        return f;
    }
};
}  // namespace

const ShapeFamily& BiGaussFamily() {
    static const BiGauss family;
    return family;
}
