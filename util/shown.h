// What the user reads, written once: the result beside «=», its «±», the decimal comma, the
// deviation's precision, the methods' names and the version line. The window, the command
// line, the plot, the report and the record all call these.
#pragma once

#include <string>

#include "numbers.h"  // WithDecimal

// A concentration as «Расчет» shows it and --calc prints it: two decimals, at least four
// characters ("1.96", "12.30"); below 0.1 three significant digits ("0.00133"), so that no
// concentration reads as zero that is not.
std::string ResultText(double c);
// An expanded uncertainty U of value: two decimals, and as many more as keep two significant
// digits ("0.35", "0.000012"); "0" when U is below a millionth of the value.
std::string UncertaintyText(double U, double value, char decimal = '.');
// It after "± ", or "± ?" when none is known.
std::string PlusMinusText(bool known, double U, double value);

// A value and its standard uncertainty: the uncertainty to two significant digits and the value
// to the same decimal place ("98.73 ± 0.41"), with a label between them when given
// ("98.73 fit ± 0.41"); "± ?" after the value when the uncertainty is not known.
std::string ValueWithUncertainty(double value, double u, char decimal,
                                 const std::string& label = {});
// The decimals that give u two significant digits; -1 when u is not known.
int UncertaintyDecimals(double u);

// A height as a user would type it, with the decimal mark given and no exponent for an ordinary
// magnitude: a value a file stores as a float (a peak table's) whole, as the shortest text that
// reads back to it; a computed one (from the signal) to six significant digits.
std::string HeightText(double h, char decimal);
// The number that text stands for: what a calculation given a height is given, so that the
// height a user reads is the height calculated with, digit for digit.
double HeightAsWritten(double h);

// What a chromatographer reads of a fitted peak: "t1 = 5,000 мин, W½1 = 0,057 мин, S1 = 12,3456"
// (k counted from 0: retention time, width at half height, area), the decimal mark given.
std::string PeakFiguresText(int k, double apexTime, double halfWidth, double area, char decimal);
// A pair's resolution, two decimals: "0,75".
std::string ResolutionText(double rs, char decimal);
// A fit's residual against the run's noise: one decimal, the decimal mark given ("1,1").
std::string ResidualText(double quality, char decimal);
// A message as the status bar shows it: two blanks before it; nothing for none.
std::string StatusText(const std::string& message);

// A time in minutes, wherever it is written: three decimals, the decimal mark given ("1,950").
std::string MinutesText(double minutes, char decimal = ',');

// A field of a CSV record: in quotes, its own quotes doubled, when it holds the separator, a
// quote or a line end; else as it is.
std::string CsvField(const std::string& text, char separator);

// A deviation in percent: one decimal wherever it is shown, the decimal mark given, "%" not
// added; at least width characters; empty when it is not a number.
constexpr int kDeviationDecimals = 1;
std::string DeviationText(double percent, char decimal, int width = 0);

// "Прямая линия" or "Ломаная линия".
const char* MethodName(bool straight);

// "Вирдан ver.1.2": the program's name and version, as the help, the report and the PDF give
// them.
std::string VersionLine();
