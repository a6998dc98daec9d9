// The two charts of the calibration plot, made and filled from the plot's data without any
// window: the plot window shows them, the report draws them on its page.
#pragma once

#include "axis.h"
#include "placement.h"
#include "plotdata.h"

class QChart;
class QScatterSeries;
class QLineSeries;
class QAreaSeries;
class QValueAxis;

struct CalibrationChart {
    QChart* chart;
    QValueAxis *x, *y;
    QScatterSeries *points, *excluded, *worst, *sample;
    QLineSeries *straight, *broken, *rangeLow, *rangeHigh, *bandLow, *bandHigh;
    QAreaSeries *range, *band;
};

// One component's chart (0 the first, 1 the second) with its series and axes, empty. The
// caller owns the chart.
CalibrationChart MakeChart(int component);
// Draws what the data says for that component, or the data's message as the title; every
// number with the decimal comma.
void ShowChart(CalibrationChart& c, const PlotData& d, int component);
