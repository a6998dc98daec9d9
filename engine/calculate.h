// One calculation from the calibration table and two typed heights, as «Расчет» does it:
// the window and the command line both come here, so their results agree digit for digit.
#pragma once

#include <string>

#include "calibtable.h"

struct CalcOutcome {
    bool ok = false;
    std::string refusal;  // Windows-1251, with its two leading blanks, when not ok
    double c1 = 0, c2 = 0;
    std::string status;  // the status text the solver left (out of range, or empty)
};

// Reads the table into Calib, fits both lines and solves for the heights given as typed (at
// most 20 characters count, a decimal comma read as a point). A floating-point error ends it
// with the platform's exception, as in the window.
CalcOutcome Calculate(const CalibTable& table, const char* h1Text, const char* h2Text,
                      bool straight);

// The calibration alone, into Calib: false with the refusal text when it cannot be used.
bool PrepareCalibration(const CalibTable& table, std::string& refusal);
// The same into a calibration of the caller's own, which the global one never sees.
class ukmas;
bool PrepareCalibration(ukmas& calib, const CalibTable& table, std::string& refusal);
// One sample against a prepared calibration.
CalcOutcome Solve(const char* h1Text, const char* h2Text, bool straight);
// The same for heights already read; a zero or infinite height is refused as a wrong one.
CalcOutcome SolveHeights(double h1, double h2, bool straight);
CalcOutcome SolveHeights(ukmas& calib, double h1, double h2, bool straight);
