// What a fit of a cluster reached, in the run's units: each component as a chromatographer
// reads it (height, apex, width at half height, area) with its height's standard uncertainty
// from the covariance, the baseline and the residual; and the rules the windows' heights must
// pass given it. The fit itself (pairfit.cpp) hands over a model of any family and its
// parameters.
#pragma once

#include <Eigen/Dense>

#include "clustersum.h"
#include "fitregion.h"
#include "fittedpeak.h"

// (JᵀJ)⁺ of a model at x: the covariance of its parameters for an error variance of one. As a
// pseudo-inverse: where the fit cannot tell a direction (a tail at its limit leaves its column
// nearly empty), that parameter counts as fixed rather than unknowable.
template <class Model>
Eigen::MatrixXd UnitCovariance(const Model& model, const Eigen::VectorXd& x) {
    Eigen::MatrixXd J(model.values(), model.inputs());
    model.df(x, J);
    const Eigen::MatrixXd JtJ = J.transpose() * J;
    return Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd>(JtJ).pseudoInverse();
}

// A fit as its figures are read: the model and its parameters x, the residuals' sum of squares,
// the parameters it spent (fewer than x has when one shape stood for all) and their unit
// covariance carried to x's parameters.
struct FitOfModel {
    const ClusterSum& model;
    const Eigen::VectorXd& x;
    double ssr = 0;
    int parameters = 0;
    Eigen::MatrixXd unitCovariance;
};

// The figures of the fit over the region into fit, the windows' components first (a window that
// holds the apexes of several takes the one nearest its time); as many windows as the region
// holds (w and fit.peak of that many).
void FillResult(PairFit& fit, const FitOfModel& f, const Chromatogram& c, const Region& r,
                const PeakWindow w[2]);

// The heights another family's fit gives the windows' components, the difference to their own
// weighted by that fit's likeness (1 when it describes the signal as well, toward 0 when its
// residual is many times larger); the largest kept.
void TakeOtherFamily(PairFit& fit, const PairFit& other, double likeness, int held);

// What the shape assumed leaves uncertain in each window's height, added to its u: half the
// largest weighted difference to another family's height.
void AddShapeUncertainty(PairFit& fit, int held);

// How far the signal's top lies from each window's fitted peak (TopShift), added to its u.
void AddTopUncertainty(PairFit& fit, const Region& r);

// The variance of the model's own error: the residual's, counted over its independent stretches
// (a misfit runs in long stretches of one sign, each a single deviation rather than many), and
// never below the noise's.
double ModelVariance(double ssr, double dof, const std::vector<double>& residual, double noise);

// The rules on each window's height: the signal's top beside its fitted one, how far the
// families of shapes move it, and its uncertainty.
FitVerdict JudgeHeights(const PairFit& fit, const Region& r);
