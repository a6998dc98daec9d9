// One calculation from the fitted calibration and two heights, as «Расчет» does it: the
// window and the command line both come here, so their results agree digit for digit. The
// engine says what happened; whoever shows it adds the status bar's blanks or its encoding.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fitted.h"
#include "numbertext.h"

enum class CalcStatus {
    Ok,
    TooFew,       // the calibration's refusals
    Singular,     // also: the two equations cannot tell the components apart
    Arithmetic,   // the calibration's floating-point fault
    WrongHeight,  // a zero, infinite or unreadable height
};

struct CalcOutcome {
    bool ok = false;
    CalcStatus status = CalcStatus::TooFew;
    std::string refusal;  // UTF-8, without padding, when not ok
    double c1 = 0, c2 = 0;
    bool outside = false;  // the ratio lies beyond the calibrated range
    // The broken line's other consistent answers with no negative concentration, besides
    // (c1, c2), which stays the one given.
    std::vector<std::pair<double, double>> others;
    // UTF-8, without padding: the out-of-range note when outside, then the answers when the
    // broken line has several, in the style of the surface that says it; else empty.
    std::string Note(NumberStyle style) const;
};

// «Ломаная линия дает два решения: 10,74 / 8,81 и 11,19 / 8,60»: the answer given first.
std::string SeveralAnswersText(double c1, double c2,
                               const std::vector<std::pair<double, double>>& others,
                               NumberStyle style);

// The note a solution outside the calibrated range carries.
const char* OutsideText();

// A height as typed in its field, read as the calculation reads it (ReadTypedHeight).
double TypedHeight(const char* text);
// What of a typed height that reading leaves out, named for the field (k from 0): «H1:
// прочитано 3.5, «.1» не учтено.» for "3.5.1", the number read in the style of the surface that
// says it, what is left as typed; empty when the whole text is the number, or when no number
// begins it (the calculation refuses that height).
std::string TypedHeightNote(int k, const char* text, NumberStyle style);

// One sample against a fitted calibration, the heights as typed. A floating-point error
// while solving ends it with the platform's exception, as in the window; a calibration
// refused for one is refused here with its message.
CalcOutcome Solve(const FittedCalibration& calib, const char* h1Text, const char* h2Text,
                  bool straight);
// The same for heights already read; a zero or infinite height is refused as a wrong one.
CalcOutcome SolveHeights(const FittedCalibration& calib, double h1, double h2, bool straight);

// What the window's calculation does: the calibration's arithmetic fault ends it with the
// platform's exception, as the fitting always has there.
CalcOutcome Calculate(const FittedCalibration& calib, const char* h1Text, const char* h2Text,
                      bool straight);
