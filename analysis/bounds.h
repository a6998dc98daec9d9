// How the models keep a width a width: each bounded parameter is fitted free, and these map
// it into its range and back.
#pragma once

#include <algorithm>
#include <cmath>

// The widths a component may take, in the fit's units: no narrower than least (half a
// sampling step), no wider than most (a few times the pair's width, so that no component
// spreads under the cluster to take up a misfit).
// Every family's component has as many parameters: its scale, its place and two of its shape.
constexpr int kComponentParameters = 4;

struct WidthBounds {
    double least = 0, most = 1;
};

// 0 to 1, without overflow.
inline double Logistic(double q) {
    return 1 / (1 + std::exp(-std::clamp(q, -40.0, 40.0)));
}
// The parameter whose logistic is the share f, kept off the ends where it would run away.
inline double LogisticParameter(double f) {
    const double g = std::clamp(f, 1e-4, 1 - 1e-4);
    return std::log(g / (1 - g));
}

// A width no narrower than least, and the parameter that gives width (never below least).
inline double AboveFloor(double least, double q) {
    return least + std::exp(std::clamp(q, -40.0, 30.0));
}
inline double FloorParameter(double least, double width) {
    return std::log(std::max(width - least, 1e-3 * least + 1e-12));
}
