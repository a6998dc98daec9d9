// What a fit of overlapped peaks reached, as a value: each fitted component in the run's units
// and the pair's figures, the residual, and the rules' word on them (pairfit.h fits it).
#pragma once

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "acceptance.h"
#include "bounds.h"

class ShapeFamily;

// A fitted component's curve, for drawing and for judging the fit over its top: its family and
// parameters in the fit's units, and the region's scale back to the run's.
struct PeakCurve {
    const ShapeFamily* family = nullptr;
    std::array<double, kComponentParameters> p{};
    WidthBounds bounds;
    double t0 = 0, T = 1, Y = 1;  // t = t0 + u·T, y = v·Y
    // Its value above the baseline at t minutes; 0 without a family.
    double At(double t) const;
};

// One fitted component, in the run's units: minutes and the detector's unit.
struct FittedPeak {
    const ShapeFamily* family = nullptr;
    double height = 0;     // its maximum above the baseline
    double u = 0;          // the height's standard uncertainty
    double apexTime = 0;   // where it peaks: its retention time
    double centre = 0;     // the EMG's μ; the apex of the others
    double area = 0;       // its area above the baseline, unit·min
    double halfWidth = 0;  // its full width at half height, minutes
    // Its own shape, minutes: its rise and its tail as an EMG's σ and τ.
    double sigma = 0, tau = 0;
    PeakCurve curve;
    int component = 0;  // its place among the model's components
    // How far the other families of shapes move its height, each difference weighted by how
    // nearly that family describes the signal as well; the largest is kept, half of it is in u.
    double shapeShift = 0;
    // How far the signal's top lies from the fitted one, beyond the noise: all of it is in u.
    double topShift = 0;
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
    const ShapeFamily* family = nullptr;  // the shapes that describe the signal best
    // How closely the model follows the signal: the residual's deviation against the run's
    // noise (about 1 for a fit down to the noise, several on a real peak that no model is),
    // and the runs test of its signs (z; far below zero when the signs run in long stretches).
    double quality = 0, runsZ = 0;
    int starts = 0;  // starting points tried
    // The baseline under each region fitted (one, or one for each window's peak where they
    // stand in groups of their own): value at time, rising by slope per minute, over from–to.
    struct Base {
        double from = 0, to = 0, time = 0, value = 0, slope = 0;
    };
    std::vector<Base> baselines;
    // At t: the baseline of the region that holds t, or of the nearest.
    double Baseline(double t) const;
    // One component without the baseline.
    double Component(std::size_t k, double t) const;
    // The region's points and the residual there (signal minus fit).
    std::vector<double> times, residual;
};

// Rs = 1.18·|t₂ − t₁|/(W½,1 + W½,2).
double Resolution(const FittedPeak& a, const FittedPeak& b);
// The same of two apexes and their widths at half height, in any one unit of time.
double Resolution(double t1, double w1, double t2, double w2);
