// The exponential–Gaussian hybrid (EGH), h·exp(−x²/(2σ² + τx)), each component with its own
// height, apex, σ and τ. Real peaks are neither it nor the EMG; where the two split a pair
// alike, the split does not rest on the shape the fit assumed, and where they do not, the
// difference is an uncertainty the heights carry.
#include <algorithm>
#include <cmath>

#include "emg.h"
#include "family.h"

namespace {
constexpr double kMostRatio = 4;  // τ/σ
enum { kHeight, kApex, kWidth, kTail };

double Shape(double x, double sigma, double tau) {
    const double d = 2 * sigma * sigma + tau * x;
    return d > 0 ? std::exp(-x * x / d) : 0.0;
}

// Where it is above e⁻¹⁸ of its height: before the apex the exponent is at least x²/2σ²;
// after it x² − 18τx − 36σ² ≥ 0 past the larger root.
std::pair<double, double> Reach(double apex, double s, double tau) {
    return {apex - 6 * s, apex + 9 * tau + std::sqrt(81 * tau * tau + 36 * s * s)};
}

class Egh final : public ShapeFamily {
  public:
    const char* Name() const override { return "EGH"; }

    static double Sigma(const double* p, const WidthBounds& b) {
        return AboveFloor(b.least, p[kWidth]);
    }
    static double Ratio(const double* p) { return kMostRatio * Logistic(p[kTail]); }

    double Value(const double* p, const WidthBounds& b, double u) const override {
        const double s = Sigma(p, b);
        return p[kHeight] * Shape(u - p[kApex], s, s * Ratio(p));
    }

    void Add(const double* p, const WidthBounds& b, const std::vector<double>& u,
             Eigen::VectorXd& f) const override {
        const double s = Sigma(p, b), tau = s * Ratio(p);
        const auto [from, to] = Inside(u, Reach(p[kApex], s, tau));
        for (std::size_t i = from; i < to; ++i)
            f[static_cast<Eigen::Index>(i)] += p[kHeight] * Shape(u[i] - p[kApex], s, tau);
    }

    void Slopes(const double* p, const WidthBounds& b, const std::vector<double>& u,
                Eigen::MatrixXd& J, int column) const override {
        const double s = Sigma(p, b), ratio = Ratio(p), tau = s * ratio, h = p[kHeight];
        const double dSigmaDp = s - b.least;
        const double l = Logistic(p[kTail]), dRatioDq = kMostRatio * l * (1 - l);
        const auto [from, to] = Inside(u, Reach(p[kApex], s, tau));
        for (std::size_t i = from; i < to; ++i) {
            const auto row = static_cast<Eigen::Index>(i);
            const double t = u[i] - p[kApex], d = 2 * s * s + tau * t;
            if (!(d > 0)) continue;
            const double e = std::exp(-t * t / d), w = t * t / (d * d);
            J(row, column + kHeight) = e;
            J(row, column + kApex) = h * e * (2 * t / d - tau * w);
            // σ moves τ along with it, τ being σ times the ratio.
            const double dSigma = h * e * w * 4 * s, dTau = h * e * w * t;
            J(row, column + kWidth) = (dSigma + dTau * ratio) * dSigmaDp;
            J(row, column + kTail) = dTau * s * dRatioDq;
        }
    }

    void Start(const EmgPeak& e, const WidthBounds& b, double* p) const override {
        p[kHeight] = e.height;
        p[kApex] = e.apex;
        p[kWidth] = FloorParameter(b.least, e.sigma);
        p[kTail] = LogisticParameter(e.tau / std::max(e.sigma, b.least) / kMostRatio);
    }

    double Height(const double* p, const WidthBounds&) const override { return p[kHeight]; }

    ShapeFigures Figures(const double* p, const WidthBounds& b) const override {
        const double s = Sigma(p, b), tau = s * Ratio(p);
        ShapeFigures f;
        f.height = p[kHeight];
        f.apex = f.centre = p[kApex];
        // Half height where x² = ln 2·(2σ² + τx): the two roots of x² − ln2·τ·x − 2 ln2·σ².
        const double l = std::log(2.0);
        f.halfWidth = std::sqrt(l * l * tau * tau + 8 * l * s * s);
        // The area by the midpoint rule over its reach.
        const auto [left, right] = Reach(0, s, tau);
        constexpr int kSteps = 4000;
        const double step = (right - left) / kSteps;
        double sum = 0;
        for (int i = 0; i < kSteps; ++i) sum += Shape(left + (i + 0.5) * step, s, tau);
        f.area = p[kHeight] * sum * step;
        f.sigma = s, f.tau = tau;
        return f;
    }
};
}  // namespace

const ShapeFamily& EghFamily() {
    static const Egh family;
    return family;
}
