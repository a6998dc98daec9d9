// The peaks a fit of a cluster takes besides the windows' own: where the signal shows a maximum
// or a shoulder over the region fitted; and the pair's width the region is measured in.
#pragma once

#include <span>
#include <vector>

#include "trace.h"

// The half-height width of the taller apex of the two windows, in minutes, measured on the
// whole signal above the lowest point near the pair; 0 when the windows hold no points.
double PairHalfWidth(const Chromatogram& c, const PeakWindow w[2]);

// Where the data show a peak over the span: the deepest point of each run of negative
// curvature of the signal (a maximum, or a shoulder on another peak's flank), the curvature
// taken by a quadratic over a stretch of a quarter of the half-height width, and a run counted
// only when it is deeper than the noise allows (three standard deviations of that
// curvature), or than a two-hundredth of the deepest on a signal without noise.
std::vector<double> CurvaturePeaks(const Chromatogram& c, PointRange span, double noise,
                                   double halfWidth);

// The times of the peaks in the span besides the windows' own (at `own`): the peak table's,
// those the signal's peaks stand at (`signalPeaks`), and those the data show (CurvaturePeaks), each
// further than a half-height width from the windows' times and half one from each other.
std::vector<double> NeighbourPeaks(const Chromatogram& c, PointRange span,
                                   std::span<const double> own, std::span<const double> signalPeaks,
                                   double noise, double halfWidth);
