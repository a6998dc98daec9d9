// The values several modes take, each read in one place: the calibration (--table, --method),
// the uncertainty (--uncertainty, --replicates) and a chromatogram's peak windows (--peaks,
// --window, --source).
#pragma once

#include "chrombatch.h"
#include "mode.h"

// The calibration a calculation is made with: --table and --method.
struct CalibChoice {
    QString table;  // empty: what the window would load
    bool straight = true;
};
Error ReadCalibChoice(const Given& g, CalibChoice& c);

// --tolerance of a calibration's check, percent; kept as it is when not given.
Error ReadTolerance(const Given& g, double& tolerance);

// --uncertainty, with --replicates: injections averaged for each height.
struct UncertaintyChoice {
    bool on = false;
    int replicates = 1;
};
Error ReadUncertaintyChoice(const Given& g, UncertaintyChoice& u);

// Where the two heights of a chromatogram are measured: --peaks (which chromatograms need),
// --window and --source.
Error ReadPeakWindows(const Given& g, PeakWindows& w);
// The detector channel of a file that holds several: --channel, counted from 1; 0 when not
// given.
Error ReadChannel(const Given& g, int& channel);
