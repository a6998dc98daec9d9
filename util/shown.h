// What the user reads, written once: the result beside «=», its «±», the decimal comma, the
// deviation's precision, the methods' names and the version line. The window, the command
// line, the plot, the report and the record all call these.
#pragma once

#include <string>

// A concentration as «Расчет» shows it and --calc prints it: two decimals, at least four
// characters ("1.96", "12.30").
std::string ResultText(double c);
// Its expanded uncertainty the same way after "± ", or "± ?" when none is known.
std::string PlusMinusText(bool known, double U);

// A value and its standard uncertainty: the uncertainty to two significant digits and the value
// to the same decimal place ("98.73 ± 0.41"), with a label between them when given
// ("98.73 fit ± 0.41"); "± ?" after the value when the uncertainty is not known.
std::string ValueWithUncertainty(double value, double u, char decimal,
                                 const std::string& label = {});
// The decimals that give u two significant digits; -1 when u is not known.
int UncertaintyDecimals(double u);

// A number written with a point, with the decimal mark given instead.
std::string WithDecimal(std::string text, char decimal);

// A deviation in percent: one decimal wherever it is shown, the decimal mark given, "%" not
// added; at least width characters; empty when it is not a number.
constexpr int kDeviationDecimals = 1;
std::string DeviationText(double percent, char decimal, int width = 0);

// "Прямая линия" or "Ломаная линия".
const char* MethodName(bool straight);

// "Вирдан ver.1.2": the program's name and version, as the help, the report and the PDF give
// them.
std::string VersionLine();
