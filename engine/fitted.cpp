#include "fitted.h"

#include "fperror.h"

const char* RefusalText(CalibStatus status) {
    switch (status) {
        case CalibStatus::Ok:
            return "";
        case CalibStatus::TooFew:
            return "Слишком мало данных для калибровки!";
        case CalibStatus::Singular:
            return "Ошибки в калибровке!";
        case CalibStatus::Arithmetic:
            break;
    }
    return "Floating point error";
}

CalibLines FittedCalibration::Lines() const {
    return {points.data(),
            Count(),
            ratioMin,
            ratioMax,
            {slope[0], slope[1]},
            {intercept[0], intercept[1]}};
}

FittedCalibration FitCalibration(const CalibTable& table) {
    FittedCalibration f;
    // The engine's own class reads and sorts the points: one reading and one order of equal
    // ratios for every reader.
    CalibBuilder t;
    try {
        t.LoadCalib(table);
        if (t.Count < 2) {
            f.status = CalibStatus::TooFew;
        } else {
            // Both lines are fitted before either refuses: a floating-point fault in the second
            // is reported even when the first has no line.
            const bool first = t.FitLine(0);
            const bool second = t.FitLine(1);
            f.status = first && second ? CalibStatus::Ok : CalibStatus::Singular;
        }
    } catch (const EMathError& e) {
        f.status = CalibStatus::Arithmetic;
        f.message = e.Message.str();
        return f;
    }
    if (!f.Ok()) {
        f.message = RefusalText(f.status);
        return f;
    }
    t.Rewind();
    while (t.Next()) f.points.push_back(*t.Current);
    for (int k = 0; k < 2; ++k) {
        f.slope[k] = t.Slope(k);
        f.intercept[k] = t.Intercept(k);
        f.maxDev[k] = t.MaxDev(k);
    }
    f.ratioMin = t.RatioMin(), f.ratioMax = t.RatioMax();
    return f;
}
