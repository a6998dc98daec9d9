// The numbers a user reads, each kind written by one rule: a concentration, its U, a height, a
// deviation, a time, a resolution, a residual. Every writer takes the style of the surface it
// writes for, which carries its decimal mark: the main window and --calc write a point, the
// plot, the chromatogram window, the check and the report a comma, a batch the mark its samples
// are written with. Locale-independent, whatever the user's locale says.
#pragma once

#include <string>
#include <string_view>

struct NumberStyle {
    char decimal = '.';
};
inline constexpr NumberStyle kPointStyle{'.'};
inline constexpr NumberStyle kCommaStyle{','};

// printf's "%<width>.<decimals>f", in full for any size of value.
std::string FixedText(double v, int decimals, NumberStyle style, int width = 0);

// A concentration as «Расчет» shows it and --calc prints it: two decimals, at least four
// characters ("1.96", "12.30"); below 0.1 three significant digits ("0.00133"), so that no
// concentration reads as zero that is not.
std::string ResultText(double c, NumberStyle style);
// A concentration for the record (the batch, the report, the clipboard, the check): two
// decimals, and as many more as keep three significant digits (1.96, 12.75, 0.00150).
std::string RecordResultText(double c, NumberStyle style);
// The same at the end of out: a batch's rows are written with no text of their own for each.
void AppendRecordResult(std::string& out, double c, NumberStyle style);

// An expanded uncertainty U of value: two decimals, and as many more as keep two significant
// digits ("0.35", "0.000012"); "0" when U is below a millionth of the value.
std::string UncertaintyText(double U, double value, NumberStyle style);
// It after "± ", or "± ?" when none is known.
std::string PlusMinusText(bool known, double U, double value, NumberStyle style);
// A value and its standard uncertainty: the uncertainty to two significant digits and the value
// to the same decimal place ("98.73 ± 0.41"), with a label between them when given
// ("98.73 fit ± 0.41"); "± ?" after the value when the uncertainty is not known.
std::string ValueWithUncertainty(double value, double u, NumberStyle style,
                                 const std::string& label = {});
// The decimals that give u two significant digits; -1 when u is not known.
int UncertaintyDecimals(double u);

// A height as a user would type it, with no exponent for an ordinary magnitude: a value a file
// stores as a float (a peak table's) whole, as the shortest text that reads back to it; a
// computed one (from the signal) to six significant digits.
std::string HeightText(double h, NumberStyle style);
// The number that text stands for: what a calculation given a height is given, so that the
// height a user reads is the height calculated with, digit for digit.
double HeightAsWritten(double h);

// A deviation in percent: one decimal wherever it is shown, "%" not added; at least width
// characters; empty when it is not a number.
constexpr int kDeviationDecimals = 1;
std::string DeviationText(double percent, NumberStyle style, int width = 0);
// A time in minutes, wherever it is written: three decimals ("1,950").
std::string MinutesText(double minutes, NumberStyle style);
// A pair's resolution: two decimals ("0,75").
std::string ResolutionText(double rs, NumberStyle style);
// A fit's residual against the run's noise: one decimal ("1,1").
std::string ResidualText(double quality, NumberStyle style);

// A number as it was typed (a cell, a field), shown in a style: its decimal marks made the
// style's. A table cell stores a comma: a point typed there is kept as one.
std::string WithMark(std::string typed, NumberStyle style);
