#include "fitted.h"

#include <cmath>

#include "fperror.h"

namespace {
// Where a calibration fails on arithmetic: the first point with a zero height, named by its
// row and column, or numbers too large.
std::string ArithmeticFault(const CalibTable& table) {
    double v[4];
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        if (!ReadCalibRow(table, r, v) || !CalibBuilder::Usable(v[0], v[2])) continue;
        for (int h : {1, 3})
            if (std::fabs(v[h]) <= kZero)
                return "Калибровка невозможна: нулевая высота пика в строке " +
                       std::to_string(r + 1) + ", столбец " + (h == 1 ? "H1" : "H2") + ".";
    }
    return "Калибровка невозможна: в таблице слишком большие числа.";
}
}  // namespace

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

std::string RefusalReason(const CalibTable& table, const FittedCalibration& fitted) {
    switch (fitted.status) {
        case CalibStatus::Ok:
            break;
        case CalibStatus::TooFew:
            return "Мало данных: нужны хотя бы две полные строки таблицы.";
        case CalibStatus::Singular:
            return "Калибровка невозможна: у всех строк одно отношение C2/C1.";
        case CalibStatus::Arithmetic:
            return ArithmeticFault(table);
    }
    return {};
}
