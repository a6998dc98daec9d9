// What a fit of a cluster reached, in the run's units: each component as a chromatographer
// reads it (height, apex, width at half height, area) with its height's standard uncertainty
// from the covariance, the baseline and the residual; and the rules the windows' heights must
// pass given it. The fit itself (pairfit.cpp) hands over a vector of the model with
// components of their own shapes.
#pragma once

#include "bigausssum.h"
#include "eghsum.h"
#include "emgown.h"
#include "emgsum.h"
#include "fitregion.h"
#include "fittedpeak.h"

// The figures of the fit x of the model (EmgSum, EmgOwnSum, EghSum or BiGaussSum) over the region
// into fit, the windows' components first (a window that holds the apexes of several takes the one
// nearest its time).
template <class Model>
void FillResult(PairFit& fit, const Model& model, const Eigen::VectorXd& x, double ssr,
                const Chromatogram& c, const Region& r, const PeakWindow w[2]);

// The heights another family's fit gives the windows' components, the difference to their own
// weighted by that fit's likeness (1 when it describes the signal as well, toward 0 when its
// residual is many times larger); the largest kept.
void TakeOtherFamily(PairFit& fit, const PairFit& other, double likeness);

// What the shape assumed leaves uncertain in each window's height, added to its u: half the
// largest weighted difference to another family's height.
void AddShapeUncertainty(PairFit& fit);

// The variance of the model's own error: the residual's, counted over its independent stretches
// (a misfit runs in long stretches of one sign, each a single deviation rather than many), and
// never below the noise's.
double ModelVariance(double ssr, double dof, const std::vector<double>& residual, double noise);

// The rules on each window's height: its fit over the top of its peak, and its uncertainty.
FitVerdict JudgeHeights(const PairFit& fit, const Region& r);
