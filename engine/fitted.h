// The fitted calibration as a value: what every reader of a calibration is given, fitted once
// from the table (the points in use, both straight lines, the broken line's points and the
// calibrated range), or the one refusal that says why the table cannot be used.
#pragma once

#include <string>
#include <vector>

#include "calibbuilder.h"
#include "calibtable.h"

enum class CalibStatus {
    Ok,
    TooFew,      // fewer than two usable points
    Singular,    // a line cannot be fitted: every point has one ratio
    Arithmetic,  // a floating-point fault while reading or fitting
};

struct FittedCalibration {
    // The table's complete rows as read, in table order, with those left out: what the plot,
    // the check and the report show of the table. Kept whatever the status.
    std::vector<CalibRow> rows;
    CalibStatus status = CalibStatus::TooFew;
    // Why it is refused, UTF-8 and without padding: the calculation's own text, or for an
    // arithmetic fault the platform's.
    std::string message;
    std::vector<CalibPoint> points;  // the rows in use, in ratio order
    double slope[2] = {0, 0}, intercept[2] = {0, 0};
    double maxDev[2] = {0, 0};  // the worst deviation from each straight line, percent
    double ratioMin = 0, ratioMax = 0;

    bool Ok() const { return status == CalibStatus::Ok; }
    int Count() const { return static_cast<int>(points.size()); }
    // What the solver reads; valid while this value lives.
    CalibLines Lines() const;
    bool Outside(double r) const { return OutsideRange(r, ratioMin, ratioMax); }
};

// The table's complete rows that are not left out, fitted. Never throws: a floating-point
// fault is a refusal of its own kind.
FittedCalibration FitCalibration(std::vector<CalibRow> rows);
// The same for a table read here, once: for whoever fits a table once (the command line).
FittedCalibration FitCalibration(const CalibTable& table);

// The refusal texts of the calculation (UTF-8, without padding).
const char* RefusalText(CalibStatus status);

// Why the table cannot be calibrated, in words a user can act on (too few rows, one ratio for
// all, the row and column of a zero height); empty when it can.
std::string RefusalReason(const FittedCalibration& fitted);
