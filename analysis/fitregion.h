// The region a cluster is fitted over, in the normalised units the models work in: u = (t -
// t0) / T and v = (y - y0) / Y, t0 the pair's centre and T its half-height width, so that a
// peak's width is about one and v runs from 0 to 1, whatever the run's units and length.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "bounds.h"

// A millionth of the signal's range: the least noise the fit counts with, where a signal
// without noise, stored as floats, is reproduced as well as it can be.
constexpr double kLeastNoise = 1e-6;

struct Region {
    std::size_t first = 0, n = 0;  // the run's points [first, first + n)
    int held = 2;                  // how many windows' peaks it holds: its first components
    double t0 = 0, T = 1, y0 = 0, Y = 1, du = 0;
    double noise = 0;      // the run's, in v
    double mostSigma = 1;  // the widest σ a component may take, in u
    std::vector<double> u, v;
    double U(double t) const { return (t - t0) / T; }
    double Time(double uu) const { return t0 + uu * T; }
    // The noise the fit counts with: the run's, or a millionth of the range without any.
    double Noise() const { return std::max(noise, kLeastNoise); }
    // Where the fit may stop: at the noise.
    double Enough() const { return 1.1 * Noise(); }
    double Dof(int parameters) const { return static_cast<double>(n) - parameters; }
    double HalfLength() const { return u.empty() ? 0 : (u.back() - u.front()) / 2; }
    // Whether u lies over the region's points.
    bool Holds(double uu) const { return !u.empty() && uu >= u.front() && uu <= u.back(); }
    // The widths a component may take: no narrower than half a sampling step, no wider than
    // mostSigma.
    WidthBounds Widths() const { return {du / 2, std::max(mostSigma, du)}; }
};
