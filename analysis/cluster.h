// Where a cluster of peaks lies on the signal: the span from where the signal leaves its
// baseline before the windows' peaks to where it returns after them, and the peaks inside it
// besides the windows' own.
#pragma once

#include <vector>

#include "trace.h"

// The half-height width of the taller apex of the two windows, in minutes, measured on the
// whole signal above the lowest point near the pair; 0 when the windows hold no points.
double PairHalfWidth(const Chromatogram& c, const PeakWindow w[2]);

// What the walk along the signal is given: the windows, the run's noise, the pair's
// half-height width and the taller apex above the lowest point near it.
struct ClusterScale {
    double noise = 0, halfWidth = 0, top = 0;
    // The least deviation from a straight line that counts as a peak's curve.
    double Threshold() const;
};

// From the windows outwards to where the signal has been straight, within the threshold, for
// twice the half-height width: a neighbour on the way is taken in, a drifting baseline is not.
// Never further than a dozen half-height widths from either window.
PointRange ClusterSpan(const Chromatogram& c, const PeakWindow w[2], const ClusterScale& s);

// Where the data show a peak over the span: the deepest point of each run of negative
// curvature of the signal (a maximum, or a shoulder on another peak's flank), the curvature
// taken by a quadratic over a stretch of a quarter of the half-height width, and a run counted
// only when it is deeper than the noise allows (three standard deviations of that
// curvature), or than a two-hundredth of the deepest on a signal without noise.
std::vector<double> CurvaturePeaks(const Chromatogram& c, PointRange span, double noise,
                                   double halfWidth);

// The times of the peaks in the span besides the windows' own: the peak table's, and those the
// data show (CurvaturePeaks), each further than a half-height width from the windows' times
// and half one from each other.
std::vector<double> NeighbourPeaks(const Chromatogram& c, PointRange span, const PeakWindow w[2],
                                   const ClusterScale& s);
