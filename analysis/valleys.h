// Peaks as a data system finds them on the signal, and the groups they make. Each peak has an
// apex and, on either side, a valley: the lowest point before the next peak rises, or where
// its flank has come back to the baseline. A peak whose valleys both reach the baseline stands
// alone, and its baseline is the straight line between them. Peaks whose valley between them
// stays above that line by more than the noise allows are fused: the group gets one baseline
// from its first valley to its last, and each peak's height is its apex above that line, the
// group parted by drop lines at the valleys inside it. The window a time makes, the height
// from the signal, the automatic choice of a source and the region a fit takes all read the
// same peaks.
#pragma once

#include <cmath>
#include <cstddef>
#include <optional>
#include <vector>

#include "trace.h"

// A straight baseline through two points (time in minutes, signal).
struct BaseLine {
    double t[2] = {0, 0}, y[2] = {0, 0};
    double At(double time) const;
};

struct SignalPeak {
    std::size_t apex = 0;            // the highest point of the signal (an index of the run)
    std::size_t valley[2] = {0, 0};  // the valley before it and after it (indices)
    double apexTime = 0;             // the apex of its top, between samples (GaussianTop)
    double height = 0;               // that apex above the group's baseline
    double halfWidth = 0;            // its width at half that height, minutes
    // From its apex to half its height before and after it, minutes; NaN where that flank does
    // not come down so far before its valley (a peak fused on that side).
    double halfSide[2] = {NAN, NAN};
    double From(const Chromatogram& c) const { return c.times[valley[0]]; }
    double To(const Chromatogram& c) const { return c.times[valley[1]]; }
};

struct PeakGroup {
    std::size_t first = 0, last = 0;  // its first and last valley: where its baseline runs
    BaseLine base;                    // through the signal there
    std::vector<SignalPeak> peaks;    // in time order, at least one
    bool Fused() const { return peaks.size() > 1; }
};

// Which peak of which group.
struct PeakPlace {
    std::size_t group = 0, peak = 0;
};

struct SignalPeaks {
    std::vector<PeakGroup> groups;  // in time order
    const SignalPeak& Peak(PeakPlace p) const { return groups[p.group].peaks[p.peak]; }
    // The peak whose apex lies in [from, to] and stands highest above its baseline; of two
    // as high, the one nearer `chosen`.
    std::optional<PeakPlace> HighestIn(const Chromatogram& c, double from, double to,
                                       double chosen) const;
    // The peak whose apex is nearest the time.
    std::optional<PeakPlace> Nearest(const Chromatogram& c, double time) const;
};

// Every peak of the run that rises above the noise, in its group. `noise` is the run's
// (BaselineNoise).
SignalPeaks FindPeaks(const Chromatogram& c, double noise);

// The apex of a peak's top as a Gaussian's: the parabola through the logarithm of the points
// above the baseline at the top (the highest point and its neighbours, and the points beside
// them that stand above three quarters of it), which is exact for a Gaussian at any sampling,
// where a parabola through the points themselves is low once the top has few of them. The
// highest point stands when the top is no such curve.
struct Apex {
    double time = 0, height = 0;  // the height above the baseline
};
Apex GaussianTop(const Chromatogram& c, std::size_t highest, const BaseLine& base);
// The same from the points [first, last] alone (a peak's, between its valleys).
Apex GaussianTopWithin(const Chromatogram& c, std::size_t highest, const BaseLine& base,
                       std::size_t first, std::size_t last);

// Where a baseline passes above the signal over three points in a row by more than `by`,
// between the points first and last: the third of those points; nothing when it never does.
// A baseline drawn from a wrong place cuts into the signal so; one drawn between the valleys
// of a peak does not.
std::optional<std::size_t> BaseAboveSignal(const Chromatogram& c, const BaseLine& base,
                                           std::size_t first, std::size_t last, double by);
