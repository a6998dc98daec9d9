// What the calibration plot shows, computed by the engine from the table: for each
// component its points, the least-squares line, the broken line, the worst point, the
// calibrated range and the sample. No Qt here.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "calibtable.h"
#include "fitted.h"

struct PlotPoint {
    double x, y;
    int row;                           // the table row it comes from
    std::array<std::string, 4> cells;  // C1, H1, C2, H2 as typed
};

struct ComponentPlot {
    std::vector<PlotPoint> points;    // in table order
    std::vector<PlotPoint> excluded;  // the rows left out of the calculation, drawn apart
    double slope = 0, intercept = 0;
    std::vector<std::pair<double, double>> broken;  // the points in ratio order
    int worst = -1;                                 // index into points
    double worstDeviation = 0;                      // percent, as the advice reports it
    double rangeMin = 0, rangeMax = 0;              // the calibrated range of x
    double spanMin = 0, spanMax = 0;  // the x the chart spans: the range, the points left out
                                      // and the sample
    // The straight line's 95 % confidence band over the span: x and the band's half-width;
    // empty when the table gives no scatter to estimate.
    std::vector<std::pair<double, double>> band;
    bool hasSample = false, sampleOutside = false;
    double sampleX = 0, sampleY = 0;
};

struct PlotData {
    std::string message;  // UTF-8; when not empty there is nothing to draw
    std::array<ComponentPlot, 2> component;
    bool straight = true;
};

// The last successful calculation, to place the sample.
struct PlotSample {
    bool valid = false;
    double c1 = 0, c2 = 0;
};

// The chart of the fitted calibration (its rows give the points' numbers, texts and marks); a
// calibration refused gives a message instead of curves.
PlotData BuildPlotData(const FittedCalibration& fitted, bool straight, const PlotSample& sample);
