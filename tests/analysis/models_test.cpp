// The models' Jacobians against their values: each family's and the shared shape's slopes equal
// a central difference of the residuals, column by column, at shapes from a near-Gaussian to a
// long tail, so that the covariance a height's u comes from is the model's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "clustersum.h"
#include "emgsum.h"

namespace {
// Two components over 241 points of u in [-1.2, 1.2], the second half as high.
struct Shapes {
    const char* what;
    double sigma, tau;
};
constexpr Shapes kShapes[] = {
    {"near-Gaussian (τ/σ 0.05)", 0.06, 0.003},
    {"tailing (τ/σ 0.7)", 0.05, 0.035},
    {"long tail (τ/σ 4)", 0.03, 0.12},
};

std::vector<double> Points() {
    std::vector<double> u;
    for (int i = 0; i <= 240; ++i) u.push_back(-1.2 + 0.01 * i);
    return u;
}

// Every column of the model's J against (f(x + h) − f(x − h)) / 2h of its values at each point
// (the whole curve: the model leaves out where a component is below a ten-millionth of its
// top, a step no slope has), within a hundred-thousandth of the largest slope there is.
template <class Model, class Curve>
void ExpectSlopes(const Model& model, const Curve& curve, const std::vector<double>& u,
                  const Eigen::VectorXd& x, const std::string& what) {
    Eigen::MatrixXd J(model.values(), model.inputs());
    model.df(x, J);
    const double scale = J.cwiseAbs().maxCoeff();
    for (Eigen::Index j = 0; j < x.size(); ++j) {
        // Small enough that the bi-Gaussian's change of width at its apex does not show.
        constexpr double h = 1e-7;
        Eigen::VectorXd up = x, down = x;
        up[j] += h, down[j] -= h;
        double worst = 0;
        for (std::size_t i = 0; i < u.size(); ++i) {
            const double numeric = (curve(up, u[i]) - curve(down, u[i])) / (2 * h);
            worst = std::max(worst, std::fabs(J(static_cast<Eigen::Index>(i), j) - numeric));
        }
        EXPECT_LE(worst, 1e-5 * scale) << what << ", parameter " << j;
    }
}
}  // namespace

TEST(ModelSlopes, EveryModelsJacobianIsItsDerivative) {
    const std::vector<double> u = Points(), v(u.size(), 0.0);
    const WidthBounds bounds{0.005, 0.3};
    for (const ShapeFamily* family : Families())
        for (const Shapes& s : kShapes) {
            const ClusterSum model(*family, u, v, 2, bounds);
            Eigen::VectorXd x(model.inputs());
            x[ClusterSum::kB0] = 0.1, x[ClusterSum::kB1] = -0.05;
            model.Start(x, 0, {-0.1, 1.0, s.sigma, s.tau});
            model.Start(x, 1, {0.15, 0.5, 1.3 * s.sigma, 1.5 * s.tau});
            auto curve = [&](const Eigen::VectorXd& y, double at) { return model.Curve(y, at); };
            ExpectSlopes(model, curve, u, x, std::string(family->Name()) + ", " + s.what);
        }
    for (const Shapes& s : kShapes) {
        const EmgSum model(u, v, 2);
        Eigen::VectorXd x(model.inputs());
        x << 0.1, -0.05, std::log(s.sigma), EmgSum::TailParameter(s.tau / s.sigma), 0.08, -0.12,
            0.04, 0.15;
        auto curve = [](const Eigen::VectorXd& y, double at) {
            return EmgSum::Baseline(y, at) + EmgSum::Component(y, 0, at) +
                   EmgSum::Component(y, 1, at);
        };
        ExpectSlopes(model, curve, u, x, std::string("one shape for all, ") + s.what);
    }
}
