// Overlapped peaks separated by fitting. The region fitted is the group of fused peaks that
// holds the pair, as the signal's valleys show it (valleys.h), a few half-height widths beyond
// its outer peaks; where the two windows' peaks stand in groups of their own, each is fitted
// over its own. Every peak the data show inside it (the windows', the peak table's, and each
// maximum or shoulder of the signal) is a component of a sum of exponentially modified
// Gaussians (EMG) on a straight baseline, fitted by least squares (Eigen's
// Levenberg–Marquardt): first with one shape (σ, τ) for all from several starts, then with each
// component's own σ and τ from there, as real neighbouring peaks differ in both; then by every
// other family of shapes from where the EMG fit left the components, the heights those of the
// family that describes the signal best. A neighbour stays only when it lowers the residual by
// more than its parameters alone would (the Bayesian information criterion), up to
// kMostComponents. Each window's height is the maximum of its component above the baseline,
// with its standard uncertainty from the fit's covariance, the families' heights and the
// signal's top beside the fitted one, and is given only when none of them moves it by more
// than the tolerance (acceptance.h).
//
// The parts: emg.h (the shape), emgsum.h (one shape for all, the start), family.h (a family
// of shapes, each in a file of its own, and their list), clustersum.h (the model of a cluster
// in any family, with its Jacobian), valleys.h (the groups), cluster.h (the neighbours),
// multistart.h (the starts), fitresult.h (the figures and the rules on them), acceptance.h
// (the rules and their words).
#pragma once

#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "fittedpeak.h"
#include "trace.h"
#include "valleys.h"

// The most components one region is fitted with.
constexpr int kMostComponents = 6;

// Fits the cluster whose two peaks have their apexes in the two windows. Never throws and never
// runs without bound: each start has a cap on its evaluations, and the components a cap.
PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2]);
// The same with the run's noise (BaselineNoise) already known; with its peaks and groups
// (FindPeaks) known too; and with the families of shapes given, the first of which seeds the
// others (family.h, Families()).
PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise);
PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise,
                const SignalPeaks& peaks);
PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise,
                const SignalPeaks& peaks, std::span<const ShapeFamily* const> families);
