#include "calculate.h"

#include <cmath>

#include "ansistring.h"
#include "numbers.h"
#include "strutil.h"
#include "ukmas.h"

namespace {
double Height(const char* text) {
    char t[21];
    CopyN(t, text, 20);
    ReplChar(t, ',', '.');
    return ReadNumber(t);
}

// A height beyond the range of a double reads as infinite and is refused as well.
bool Bad(double h) {
    return !(std::fabs(h) > kZero) || !std::isfinite(h);
}

CalcOutcome Refused(const char* utf8) {
    CalcOutcome out;
    out.refusal = Ansi(utf8).str();
    return out;
}
}  // namespace

bool PrepareCalibration(const CalibTable& table, std::string& refusal) {
    return PrepareCalibration(*Calib, table, refusal);
}

bool PrepareCalibration(ukmas& calib, const CalibTable& table, std::string& refusal) {
    calib.LoadCalib(table);
    if (calib.Count < 2) {
        refusal = Ansi("  Слишком мало данных для калибровки!").str();
        return false;
    }
    bool first = calib.FitLine(0);
    bool second = calib.FitLine(1);
    if (!first || !second) {
        refusal = Ansi("  Ошибки в калибровке!").str();
        return false;
    }
    return true;
}

CalcOutcome Solve(const char* h1Text, const char* h2Text, bool straight) {
    return SolveHeights(Height(h1Text), Height(h2Text), straight);
}

CalcOutcome SolveHeights(double h1, double h2, bool straight) {
    return SolveHeights(*Calib, h1, h2, straight);
}

CalcOutcome SolveHeights(ukmas& calib, double h1, double h2, bool straight) {
    calib.StraightMode = straight ? 1 : 0;
    if (Bad(h1) || Bad(h2)) return Refused("  Ошибочная высота пика!");
    if (!calib.SolveConc(h1, h2)) return Refused("  Ошибки в калибровке!");
    CalcOutcome out;
    out.ok = true;
    out.c1 = calib.Conc1;
    out.c2 = calib.Conc2;
    out.status = calib.Status;
    return out;
}

CalcOutcome Calculate(const CalibTable& table, const char* h1Text, const char* h2Text,
                      bool straight) {
    CalcOutcome out;
    if (!PrepareCalibration(table, out.refusal)) return out;
    return Solve(h1Text, h2Text, straight);
}
