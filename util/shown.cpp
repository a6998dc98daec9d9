#include "shown.h"

#include <algorithm>
#include <cmath>

#include "numbers.h"
#include "version.h"

std::string ResultText(double c) {
    return FormatFixed(c, 4, 2);
}

std::string PlusMinusText(bool known, double U) {
    return known ? "± " + ResultText(U) : "± ?";
}

int UncertaintyDecimals(double u) {
    if (!(u > 0) || !std::isfinite(u)) return -1;
    return std::max(0, 1 - static_cast<int>(std::floor(std::log10(u))));
}

std::string ValueWithUncertainty(double value, double u, char decimal, const std::string& label) {
    const int decimals = UncertaintyDecimals(u);
    if (decimals < 0) return FormatResult(value, decimal) + label + " ± ?";
    return WithDecimal(FormatFixed(value, 0, decimals), decimal) + label + " ± " +
           WithDecimal(FormatFixed(u, 0, decimals), decimal);
}

std::string WithDecimal(std::string text, char decimal) {
    std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}

std::string DeviationText(double percent, char decimal, int width) {
    if (!std::isfinite(percent)) return {};
    // What would read "-0.0" is no deviation at all.
    if (percent > -0.05 && percent <= 0) percent = 0.0;
    return WithDecimal(FormatFixed(percent, width, kDeviationDecimals), decimal);
}

const char* MethodName(bool straight) {
    return straight ? "Прямая линия" : "Ломаная линия";
}

std::string VersionLine() {
    return std::string("Вирдан ver.") + kVersion;
}
