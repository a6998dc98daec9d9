// Overlapped peaks separated by fitting. The fitted region runs from where the signal leaves
// its baseline before the pair to where it returns after it; every peak inside it is a
// component of one sum of exponentially modified Gaussians (EMG) that share one shape (σ, τ),
// on a straight baseline, fitted by least squares (Eigen's Levenberg–Marquardt) from several
// starts. The components are the two windows' peaks, the peak table's and the smoothed
// signal's other maxima in the region, and any peak the residual still shows, up to
// kMostComponents. Each window's height is the maximum of its component above the baseline,
// with its standard uncertainty from the fit's covariance.
//
// The parts: emg.h (the shape), emgsum.h (the model and its Jacobian), cluster.h (the region
// and its peaks), multistart.h (the starts), acceptance.h (the rules and their words).
#pragma once

#include <string>
#include <vector>

#include "acceptance.h"
#include "trace.h"

// One fitted component, in the run's units: minutes and the detector's unit.
struct FittedPeak {
    double height = 0;     // its maximum above the baseline
    double u = 0;          // the height's standard uncertainty
    double apexTime = 0;   // where it peaks: its retention time
    double centre = 0;     // the EMG's μ
    double area = 0;       // its area above the baseline, unit·min
    double halfWidth = 0;  // its full width at half height, minutes
};

struct PairFit {
    bool ok = false;
    std::string message;  // UTF-8: why there is no fit, naming the windows
    FitVerdict verdict;   // the same as a reason code
    FittedPeak peak[2];   // the windows' peaks, in the windows' order
    // Every component of the cluster: the windows' two first, then their neighbours.
    std::vector<FittedPeak> components;
    double sigma = 0, tau = 0;  // the shared shape, minutes
    double resolution = 0;      // the pair's Rs = 1.18·(t₂ − t₁)/(W½,1 + W½,2)
    double from = 0, to = 0;    // the region fitted, minutes
    double rms = 0;             // the residual's standard deviation
    // How well the model describes the signal: the residual's deviation against the run's
    // noise (about 1 for a fit down to the noise), and the runs test of its signs (z; far
    // below zero when the signs run in long stretches).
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
