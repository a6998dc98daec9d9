/*
 * Evaluates a baseline plus peak components for the solver, leaving the shape of a component to
 * the family it is given. Each call hands the family a pointer to that component's own stretch of
 * the parameter vector, found by At, together with the shared width bounds.
 */
#include "clustersum.h"

#include <cmath>

// The family, u and v are kept by reference and must outlive this object; the bounds are copied.
ClusterSum::ClusterSum(const ShapeFamily& family, const std::vector<double>& u,
                       const std::vector<double>& v, int components, WidthBounds bounds)
    : DenseFunctor<double>(Parameters(components), static_cast<int>(u.size())),
      family_(family),
      u_(u),
      v_(v),
      components_(components),
      bounds_(bounds) {}

int ClusterSum::operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
    for (std::size_t i = 0; i < u_.size(); ++i)
        f[static_cast<Eigen::Index>(i)] = Baseline(x, u_[i]) - v_[i];
    // Add accumulates into f, so the baseline must be written first.
    for (int k = 0; k < components_; ++k) family_.Add(x.data() + At(k), bounds_, u_, f);
    for (Eigen::Index i = 0; i < f.size(); ++i)
        if (!std::isfinite(f[i])) f[i] = 1e10;
    return 0;
}

int ClusterSum::df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
    // Slopes writes only the rows a component reaches, so values from an earlier call would
    // otherwise remain.
    J.setZero();
    for (std::size_t i = 0; i < u_.size(); ++i) {
        J(static_cast<Eigen::Index>(i), kB0) = 1;
        J(static_cast<Eigen::Index>(i), kB1) = u_[i];
    }
    for (int k = 0; k < components_; ++k) family_.Slopes(x.data() + At(k), bounds_, u_, J, At(k));
    if (!J.allFinite()) J = J.unaryExpr([](double d) { return std::isfinite(d) ? d : 0.0; });
    return 0;
}

double ClusterSum::Component(const Eigen::VectorXd& x, int k, double u) const {
    return family_.Value(x.data() + At(k), bounds_, u);
}

// Sums full values, while the residuals may drop a component's far tails.
double ClusterSum::Curve(const Eigen::VectorXd& x, double u) const {
    double y = Baseline(x, u);
    for (int k = 0; k < components_; ++k) y += Component(x, k, u);
    return y;
}

double ClusterSum::Height(const Eigen::VectorXd& x, int k) const {
    return family_.Height(x.data() + At(k), bounds_);
}

ShapeFigures ClusterSum::Figures(const Eigen::VectorXd& x, int k) const {
    return family_.Figures(x.data() + At(k), bounds_);
}

void ClusterSum::Start(Eigen::VectorXd& x, int k, const EmgPeak& e) const {
    family_.Start(e, bounds_, x.data() + At(k));
}

Eigen::VectorXd ClusterSum::Without(const Eigen::VectorXd& x, int k) {
    constexpr int n = ShapeFamily::kParameters;
    Eigen::VectorXd out(x.size() - n);
    // Dropping k = 1 from three components keeps 6 leading and 4 trailing parameters of 14.
    out << x.head(At(k)), x.tail(x.size() - At(k) - n);
    return out;
}
