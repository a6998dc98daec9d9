// The exponentially modified Gaussian, each component with its own area, centre, width σ and
// tail τ, as two neighbouring peaks of one run differ in both. σ stays between the bounds and
// τ/σ between kEmgLeastRatio and kEmgMostRatio, a tail from none at all to several widths: the
// parametrisation keeps the shape a peak's rather than a check afterwards.
#include <cmath>

#include "emg.h"
#include "family.h"

namespace {
constexpr double kLeastRatio = kEmgLeastRatio, kSpan = kEmgMostRatio - kEmgLeastRatio;
enum { kArea, kCentre, kWidth, kTail };

class Emg final : public ShapeFamily {
  public:
    const char* Name() const override { return "EMG"; }

    static double Sigma(const double* p, const WidthBounds& b) {
        return b.least + (b.most - b.least) * Logistic(p[kWidth]);
    }
    static double Ratio(const double* p) { return kLeastRatio + kSpan * Logistic(p[kTail]); }

    double Value(const double* p, const WidthBounds& b, double u) const override {
        const double s = Sigma(p, b);
        return p[kArea] * EmgShape(u, p[kCentre], s, s * Ratio(p));
    }

    void Add(const double* p, const WidthBounds& b, const std::vector<double>& u,
             Eigen::VectorXd& f) const override {
        const double s = Sigma(p, b), tau = s * Ratio(p), mu = p[kCentre], a = p[kArea];
        const auto [from, to] = Inside(u, EmgReach(mu, s, tau));
        for (std::size_t i = from; i < to; ++i)
            f[static_cast<Eigen::Index>(i)] += a * EmgShape(u[i], mu, s, tau);
    }

    void Slopes(const double* p, const WidthBounds& b, const std::vector<double>& u,
                Eigen::MatrixXd& J, int column) const override {
        const double s = Sigma(p, b), ratio = Ratio(p), tau = s * ratio, a = p[kArea];
        // σ = least + span·L(p) and τ = σ·ratio(q): the chain to p (τ moves with σ) and to q.
        const double lp = Logistic(p[kWidth]), lq = Logistic(p[kTail]);
        const double dSigma = (b.most - b.least) * lp * (1 - lp), dTau = s * kSpan * lq * (1 - lq);
        const auto [from, to] = Inside(u, EmgReach(p[kCentre], s, tau));
        for (std::size_t i = from; i < to; ++i) {
            const auto row = static_cast<Eigen::Index>(i);
            const EmgSlopes e = EmgShapeAndSlopes(u[i], p[kCentre], s, tau);
            J(row, column + kArea) = e.g;
            J(row, column + kCentre) = a * e.dmu;
            J(row, column + kWidth) = a * (e.dsigma + e.dtau * ratio) * dSigma;
            J(row, column + kTail) = a * e.dtau * dTau;
        }
    }

    void Start(const EmgPeak& e, const WidthBounds& b, double* p) const override {
        const auto [offset, top] = EmgMode(e.sigma, e.tau);
        p[kArea] = e.height / top;
        p[kCentre] = e.apex - offset;
        p[kWidth] = LogisticParameter((e.sigma - b.least) / (b.most - b.least));
        p[kTail] = LogisticParameter((e.tau / std::max(e.sigma, b.least) - kLeastRatio) / kSpan);
    }

    double Height(const double* p, const WidthBounds& b) const override {
        const double s = Sigma(p, b);
        return p[kArea] * EmgMode(s, s * Ratio(p)).second;
    }

    ShapeFigures Figures(const double* p, const WidthBounds& b) const override {
        const double s = Sigma(p, b), tau = s * Ratio(p);
        const auto [offset, top] = EmgMode(s, tau);
        ShapeFigures f;
        f.height = p[kArea] * top;
        f.centre = p[kCentre];
        f.apex = p[kCentre] + offset;
        f.halfWidth = EmgHalfWidth(s, tau);
        f.area = p[kArea];  // the shape has unit area
        f.sigma = s, f.tau = tau;
        return f;
    }
};
}  // namespace

const ShapeFamily& EmgFamily() {
    static const Emg family;
    return family;
}
