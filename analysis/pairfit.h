// Overlapped peaks separated by fitting. The fitted region runs from where the signal leaves
// its baseline before the pair to where it returns after it; every peak the data show inside
// it (the windows' two, the peak table's, and each maximum or shoulder of the signal) is a
// component of a sum of exponentially modified Gaussians (EMG) on a straight baseline, fitted
// by least squares (Eigen's Levenberg–Marquardt): first with one shape (σ, τ) for all from
// several starts, then with each component's own σ and τ from there, as real neighbouring
// peaks differ in both. A neighbour stays only when it lowers the residual by more than its
// parameters alone would (the Bayesian information criterion), up to kMostComponents. Each
// window's height is the maximum of its component above the baseline, with its standard
// uncertainty from the fit's covariance, and is given only when the fit follows the top of
// its peak and the uncertainty is small (acceptance.h).
//
// The parts: emg.h (the shape), emgsum.h and emgown.h (the two models and their Jacobians),
// cluster.h (the region and its peaks), multistart.h (the starts), fitresult.h (the figures
// and the rules on them), acceptance.h (the rules and their words).
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "acceptance.h"
#include "trace.h"

// The families of shapes a cluster is fitted with: the exponentially modified Gaussian, the
// exponential–Gaussian hybrid and the bi-Gaussian.
enum class PeakFamily { Emg, Egh, BiGauss };

// One fitted component, in the run's units: minutes and the detector's unit.
struct FittedPeak {
    PeakFamily family = PeakFamily::Emg;
    double height = 0;     // its maximum above the baseline
    double u = 0;          // the height's standard uncertainty
    double apexTime = 0;   // where it peaks: its retention time
    double centre = 0;     // the EMG's μ; the EGH's apex
    double area = 0;       // its area above the baseline, unit·min
    double halfWidth = 0;  // its full width at half height, minutes
    // Its own shape, minutes: σ and τ (for the bi-Gaussian, its widths before and after the
    // apex).
    double sigma = 0, tau = 0;
    int component = 0;  // its place among the model's components
    // How far the other families of shapes move its height, each difference weighted by how
    // nearly that family describes the signal as well; the largest is kept, half of it is in u.
    double shapeShift = 0;
};

struct PairFit {
    bool ok = false;
    std::string message;  // UTF-8: why there is no fit, naming the windows
    FitVerdict verdict;   // the same as a reason code
    FittedPeak peak[2];   // the windows' peaks, in the windows' order
    // Every component of the cluster: the windows' two first, then their neighbours.
    std::vector<FittedPeak> components;
    double resolution = 0;                // the pair's Rs = 1.18·(t₂ − t₁)/(W½,1 + W½,2)
    double from = 0, to = 0;              // the region fitted, minutes
    double rms = 0;                       // the residual's standard deviation
    PeakFamily family = PeakFamily::Emg;  // the shapes that describe the signal best
    // How closely the model follows the signal: the residual's deviation against the run's
    // noise (about 1 for a fit down to the noise, several on a real peak that no model is),
    // and the runs test of its signs (z; far below zero when the signs run in long stretches).
    double quality = 0, runsZ = 0;
    int starts = 0;  // starting points tried
    // The baseline: baseValue at baseTime, rising by baseSlope per minute.
    double baseTime = 0, baseValue = 0, baseSlope = 0;
    double Baseline(double t) const;
    // One component without the baseline.
    double Component(std::size_t k, double t) const;
    // The region's points and the residual there (signal minus fit).
    std::vector<double> times, residual;
};

// The most components one region is fitted with.
constexpr int kMostComponents = 6;

// Fits the cluster whose two peaks have their apexes in the two windows. Never throws and never
// runs without bound: each start has a cap on its evaluations, and the components a cap.
PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2]);
// The same with the run's noise (BaselineNoise) already known.
PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise);

// Rs = 1.18·|t₂ − t₁|/(W½,1 + W½,2).
double Resolution(const FittedPeak& a, const FittedPeak& b);
