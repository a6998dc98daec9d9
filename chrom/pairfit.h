// Two overlapped peaks separated by fitting: two exponentially modified Gaussians (EMG) that
// share one shape (σ, τ), each with its own centre and area, on a straight baseline, fitted
// together by least squares (Eigen's Levenberg–Marquardt) over one region that covers both
// windows and a window's width on either side. Each height is the maximum of its fitted
// component above the baseline, with its standard uncertainty from the fit's covariance.
#pragma once

#include <string>
#include <vector>

struct Chromatogram;
struct PeakWindow;

struct FittedPeak {
    double height = 0;  // the component's maximum above the baseline
    double u = 0;       // its standard uncertainty
    double apexTime = 0;
    double centre = 0, area = 0;  // the EMG's μ and area
};

struct PairFit {
    bool ok = false;
    std::string message;  // UTF-8: why there is no fit, naming the windows
    FittedPeak peak[2];   // in the windows' order
    double sigma = 0, tau = 0;
    double from = 0, to = 0;  // the region fitted, minutes
    double rms = 0;           // the residual's standard deviation
    int starts = 0;           // starting points tried
    // The model, for drawing: one component without the baseline, and the baseline.
    double Component(int k, double t) const;
    double Baseline(double t) const;
    // The region's points and the residual there (signal minus fit).
    std::vector<double> times, residual;

    // How the model is stored: normalised time u = (t - t0) / T and value v = (y - y0) / Y;
    // the baseline b0 + b1 u, each component area[k] times the unit EMG (mu[k], s, ta).
    double t0 = 0, T = 1, y0 = 0, Y = 1;
    double b0 = 0, b1 = 0, area[2] = {0, 0}, mu[2] = {0, 0}, s = 1, ta = 1;
};

// Fits the pair whose apexes lie in the two windows. Never throws and never runs without
// bound: each start has a cap on its evaluations.
PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2]);
// The same with the run's noise (BaselineNoise) already known.
PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double noise);

// The EMG of unit area at t, in its numerically stable form.
double EmgShape(double t, double mu, double sigma, double tau);
