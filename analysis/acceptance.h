// What a fitted cluster must be before its heights are given, each rule a reason code with the
// figures it names; the words a user reads are put to them only at the end (FaultText).
#pragma once

#include <string>
#include <vector>

#include "trace.h"

enum class FitFault {
    None,
    BadWindow,          // a window without a centre or a width
    EmptyWindows,       // the windows hold no points of the signal
    TooFewPoints,       // the region holds count points, fewer than limit
    FlatSignal,         // the signal in the region does not change
    NoPointsInWindow,   // window peak holds no point
    NoRise,             // the signal does not rise above the baseline
    NotConverged,       // no start converged within limit evaluations, count starts
    HeightNotPositive,  // peak's height
    BelowNoise,         // peak's height value at or under the detection limit of noise limit
    ApexOutside,        // peak's apex at value outside its window
    NarrowerThanStep,   // the shape is narrower than the sampling
    WiderThanRegion,    // the shape is wider than the region
    TailUndetermined,   // the tail cannot be told from the signal
    Uncertain,          // peak's height value is as uncertain as itself (u limit)
    // the residual is value noises, or (runs) its signs run in stretches; with count, as many
    // components as a region takes were fitted over from–to
    PoorDescription,
};

struct FitVerdict {
    FitFault fault = FitFault::None;
    int peak = -1;                // the window's peak it names, 0 or 1
    double value = 0, limit = 0;  // the figures it names
    double from = 0, to = 0;      // the region, minutes
    int count = 0;                // points, evaluations or peaks
    bool runs = false;            // PoorDescription: the residual's signs run in stretches
    bool Ok() const { return fault == FitFault::None; }
};

// Beyond these a fit does not describe its signal. Noise alone leaves a residual of about one
// noise (the fit's dof taken) and a runs z near zero, within ±3 nearly always; a neighbour
// left out of the region, or a shape the model cannot take, leaves several noises or long
// runs of one sign.
constexpr double kResidualLimit = 2.0, kRunsLimit = 6.0;

// The shared shape, in units of the region's half-length, against the sampling step du.
FitVerdict JudgeShape(double sigma, double tau, double logTau, double du);
// A window's peak: a height above nothing (a billionth of the region's range) and above the
// noise, its apex inside its window (slack minutes forgiven). Heights, noise and range in the
// signal's unit.
struct PeakFigures {
    double height = 0, noise = 0, range = 1, apex = 0, slack = 0;
};
FitVerdict JudgePeak(int k, const PeakFigures& p, const PeakWindow& w);
// A height and its standard uncertainty: one as uncertain as itself is no height.
FitVerdict JudgeUncertainty(int k, double height, double u);
// The residual against the noise, and the runs test's z of its signs.
FitVerdict JudgeQuality(double quality, double runsZ);

// Whether a start's outcome replaces the best so far: it converged, passes every rule, and
// leaves a lower residual than the best (not merely a later one).
bool BetterStart(bool converged, bool passes, double ssr, double bestSsr);
// The runs test's z of the residual's signs (zeros skipped).
double RunsZ(const std::vector<double>& residual);

// What the user reads: why, without the windows' names before it.
std::string FaultText(const FitVerdict& v, const PeakWindow windows[2]);
