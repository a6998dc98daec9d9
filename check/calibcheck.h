// The calibration checked against its own standards: every complete row's heights calculated
// back through the calibration as it stands, and predicted by the calibration made from the
// other rows alone (leave-one-out), each with its deviation from what was weighed in. No Qt:
// the plot window, the report and the command line show the same rows.
#pragma once

#include <string>
#include <vector>

#include "calibtable.h"
#include "fitted.h"
#include "numbertext.h"

// The tolerance a row is held to when none is given, in percent of the weighed-in value.
constexpr double kDefaultTolerance = 15;

struct CheckedRow {
    int row = 0;               // its number in the table, from 1
    double typed[2] = {0, 0};  // C1 and C2 as weighed in
    bool excluded = false;     // left out of the calculation: both pairs below are the same
    // Calculated back with the calibration as it stands.
    bool back = false;
    double backC[2] = {0, 0}, backDev[2] = {0, 0};  // deviations in %, of the typed value
    // Predicted by the calibration without this row.
    bool loo = false;
    double looC[2] = {0, 0}, looDev[2] = {0, 0};
    bool outside = false;  // a deviation beyond the tolerance
    std::string message;  // UTF-8: «исключена», «вне допуска», or why a pair is missing
    // Both pairs there and within the tolerance: a row the calibration is shown to hold for.
    bool Within() const { return back && loo && !outside; }
};

struct CalibrationCheck {
    double tolerance = kDefaultTolerance;
    std::vector<CheckedRow> rows;  // every complete row, in table order
    bool AllWithin() const;        // every row Within()
};

// The rows of the table against the calibration fitted from it, and against the one fitted
// without each row. A floating-point fault in one calibration ends only that row's pair, with
// its message.
CalibrationCheck CheckCalibration(const FittedCalibration& fitted, bool straight,
                                  double tolerance = kDefaultTolerance);

// A checked row as the report and the plot window show it: the row's number with «!» beyond
// the tolerance or «×» left out, the typed and calculated concentrations and the deviations.
std::vector<std::string> CheckRowTexts(const CheckedRow& r, NumberStyle style);
// Their headings.
std::vector<std::string> CheckHeadings();
