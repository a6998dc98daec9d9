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
    Uncertain,          // peak's height value is as uncertain as itself (u limit)
    // peak's height value has a u (limit) above kPrecisionLimit of it; with count, the data
    // show more peaks over from–to than a region takes
    Imprecise,
    // the fit misses peak's top by value percent of its height; with count, as above
    TopMisfit,
    // the families of shapes, each describing the signal about as well, put peak's height
    // value percent apart, more than kPrecisionLimit
    ShapeUndetermined,
};

struct FitVerdict {
    FitFault fault = FitFault::None;
    int peak = -1;                // the window's peak it names, 0 or 1
    double value = 0, limit = 0;  // the figures it names
    double from = 0, to = 0;      // the region, minutes
    int count = 0;                // points, evaluations or peaks
    bool Ok() const { return fault == FitFault::None; }
};

// A fit is judged by what it does to the heights, not by its residual against the noise alone:
// at a high signal-to-noise no model is a real peak's shape, and a good fit leaves several
// noises of residual that change no height. A window's height is refused when what the data
// cannot tell moves it by more than kPrecisionLimit of it: the signal's top beside the fitted
// one (TopShift), the families of shapes that describe the signal about as well (its shape
// shift), or its standard uncertainty, which carries both.
constexpr double kPrecisionLimit = 0.025;
// The points of a peak's top: where its fitted component stands above this share of its height.
constexpr double kTopShare = 0.8;

// The shared shape against the sampling step du and the region's half-length, in the region's
// units.
FitVerdict JudgeShape(double sigma, double tau, double du, double halfLength);
// A window's peak: a height above nothing (a billionth of the region's range) and above the
// noise, its apex inside its window (slack minutes forgiven). Heights, noise and range in the
// signal's unit.
struct PeakFigures {
    double height = 0, noise = 0, range = 1, apex = 0, slack = 0;
};
FitVerdict JudgePeak(int k, const PeakFigures& p, const PeakWindow& w);
// A height and its standard uncertainty: one as uncertain as itself is no height, and one
// known worse than kPrecisionLimit is no height to calculate with.
FitVerdict JudgeUncertainty(int k, double height, double u);
// A height and how far the families of shapes that describe the signal about as well move it
// (its shape shift): one that moves by more than kPrecisionLimit rests on the shape assumed.
FitVerdict JudgeShapeShift(int k, double height, double shift);
// How far the signal's top lies from the fitted one, carried to the height: the mean residual
// (signal minus fit) over the points of the peak's top, less what the run's noise explains of a
// mean of that many points; 0 where the noise explains it all.
double TopShift(double meanResidual, double noise, int points);
// The fit over a window's peak: a top that lies beyond kPrecisionLimit of the height from the
// signal's.
FitVerdict JudgeTop(int k, double topShift, double height);

// Whether a start's outcome replaces the best so far: it converged, passes every rule, and
// leaves a lower residual than the best (not merely a later one).
bool BetterStart(bool converged, bool passes, double ssr, double bestSsr);
// The runs test's z of the residual's signs (zeros skipped).
double RunsZ(const std::vector<double>& residual);
// The share of a residual's points that count as independent: white noise changes sign every
// second point or so (1), a misfit runs in long stretches of one sign, each one deviation
// (2·runs/n, below 1).
double IndependentShare(const std::vector<double>& residual);

// What the user reads: why, without the windows' names before it.
std::string FaultText(const FitVerdict& v, const PeakWindow windows[2]);
