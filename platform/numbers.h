// Number conversion that reads and writes a decimal point whatever the user's locale.
#pragma once

#include <string>

// Reads the longest beginning of s that forms a decimal number, as strtod does in the
// C locale: white space skipped, an optional sign, digits with an optional decimal point,
// an optional exponent introduced by e or E. Hexadecimal forms, "inf" and "nan" are not
// numbers here. Without a valid beginning the result is 0 and *end is s.
double ReadNumber(const char* s, const char** end = nullptr);

// printf's "%<width>.<prec>f" with a decimal point, in full for any size of value.
std::string FormatFixed(double v, int width, int prec);

// A concentration for the record (the batch, the report, the clipboard): two decimals, and as
// many more as keep three significant digits (1.96, 12.75, 0.00150), with the decimal mark
// given.
std::string FormatResult(double v, char decimal = '.');
// A number written with a point, with the decimal mark given instead.
std::string WithDecimal(std::string text, char decimal);
