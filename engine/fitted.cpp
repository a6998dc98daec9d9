#include "fitted.h"

#include <cmath>

#include "fperror.h"

namespace {
// Where a calibration fails on arithmetic: the first point with a zero height, named by its
// row and column, or numbers too large.
std::string ArithmeticFault(const std::vector<CalibRow>& rows) {
    for (const CalibRow& row : rows) {
        if (row.excluded || !CalibBuilder::Usable(row.v[0], row.v[2])) continue;
        for (std::size_t h : {1, 3})
            if (std::fabs(row.v[h]) <= kZero)
                return "Калибровка невозможна: нулевая высота пика в строке " +
                       std::to_string(row.number) + ", столбец " + (h == 1 ? "H1" : "H2") + ".";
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
    return FitCalibration(ReadCalibRows(table));
}

FittedCalibration FitCalibration(std::vector<CalibRow> rows) {
    FittedCalibration f;
    f.rows = std::move(rows);
    // The engine's own class turns the rows into points and sorts them: one order of equal
    // ratios for every reader.
    CalibBuilder t;
    try {
        t.LoadCalib(f.rows);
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

std::string RefusalReason(const FittedCalibration& fitted) {
    switch (fitted.status) {
        case CalibStatus::Ok:
            break;
        case CalibStatus::TooFew:
            return "Мало данных: нужны хотя бы две полные строки таблицы.";
        case CalibStatus::Singular:
            return "Калибровка невозможна: у всех строк одно отношение C2/C1.";
        case CalibStatus::Arithmetic:
            return ArithmeticFault(fitted.rows);
    }
    return {};
}
