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
    // How well the model describes the signal: the residual's deviation against the run's
    // noise (about 1 for a fit down to the noise), and the runs test of its signs (z; far
    // below zero when the signs run in long stretches).
    double quality = 0, runsZ = 0;
    int starts = 0;  // starting points tried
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

// Beyond these a fit does not describe its signal. Noise alone leaves a residual of about one
// noise (the fit's dof taken) and a runs z near zero, within ±3 nearly always; a neighbour
// taken into the region, or a shape the model cannot take, leaves several noises or long
// runs of one sign.
constexpr double kResidualLimit = 2.0, kRunsLimit = 6.0;
// Whether a start's outcome replaces the best so far: it converged, passes every rule, and
// leaves a lower residual than the best (not merely a later one).
bool BetterStart(bool converged, bool passes, double ssr, double bestSsr);
// The runs test's z of the residual's signs (zeros skipped).
double RunsZ(const std::vector<double>& residual);
// Why a fit of that quality is refused («подгонка не описывает сигнал: остаток 4,2 шума.»), or
// empty when it stands.
std::string QualityFault(double quality, double runsZ);
// The residual against the noise as the user reads it: one decimal, a decimal comma.
std::string ResidualText(double quality);

// The EMG of unit area at t, in its numerically stable form.
double EmgShape(double t, double mu, double sigma, double tau);
