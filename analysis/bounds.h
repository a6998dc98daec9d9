// How the models keep a width a width: each bounded parameter is fitted free, and these map
// it into its range and back.
#pragma once

#include <algorithm>
#include <cmath>

// 0 to 1, without overflow.
inline double Logistic(double q) {
    return 1 / (1 + std::exp(-std::clamp(q, -40.0, 40.0)));
}

// A width no narrower than least, and the parameter that gives width (never below least).
inline double AboveFloor(double least, double q) {
    return least + std::exp(std::clamp(q, -40.0, 30.0));
}
inline double FloorParameter(double least, double width) {
    return std::log(std::max(width - least, 1e-3 * least + 1e-12));
}
