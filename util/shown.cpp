#include "shown.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "numbers.h"
#include "version.h"

std::string ResultText(double c) {
    // Two decimals would read a small concentration as zero: three significant digits there,
    // for what they round to below 0.1 (0.09996 reads 0.10, as its two decimals say).
    if (c != 0 && std::fabs(c) < 0.09995 && std::isfinite(c)) return FormatResult(c);
    return FormatFixed(c, 4, 2);
}

std::string UncertaintyText(double U, double value, char decimal) {
    if (!std::isfinite(U)) return WithDecimal(FormatFixed(U, 0, 2), decimal);
    // Rounding alone, against the value it belongs to: nothing to write.
    if (std::fabs(U) < 1e-6 * std::fabs(value) || U == 0) return "0";
    return WithDecimal(FormatFixed(U, 0, std::max(2, UncertaintyDecimals(std::fabs(U)))), decimal);
}

std::string PlusMinusText(bool known, double U, double value) {
    return known ? "± " + UncertaintyText(U, value) : "± ?";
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

std::string MinutesText(double minutes, char decimal) {
    return WithDecimal(FormatFixed(minutes, 0, 3), decimal);
}

std::string CsvField(const std::string& text, char separator) {
    const char special[] = {'"', '\r', '\n', separator};
    if (text.find_first_of(special, 0, sizeof special) == std::string::npos) return text;
    std::string q = "\"";
    for (char ch : text) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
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

std::string HeightText(double h, char decimal) {
    // Written as in the C locale, whatever the user's locale says.
    char buf[512];
    char* const last = buf + sizeof buf;
    char* end = buf;
    // Small heights are written out as well, to their significant digits: no exponent below
    // a thousand million millions.
    const bool ordinary = h == 0 || (std::fabs(h) >= 1e-300 && std::fabs(h) < 1e15);
    const float f = static_cast<float>(h);
    if (std::isfinite(h) && static_cast<double>(f) == h) {
        // A value a file stores as a float (peak tables do) is given whole: the shortest text
        // that reads back to it, 3584763.5 and not 3.58476e+06.
        end = ordinary ? std::to_chars(buf, last, f, std::chars_format::fixed).ptr
                       : std::to_chars(buf, last, f).ptr;
    } else {
        // A computed height: six significant digits, as "%.6g" would write them, but without
        // an exponent for an ordinary magnitude.
        end = std::to_chars(buf, last, h, std::chars_format::general, 6).ptr;
        if (ordinary && std::find(buf, end, 'e') != end) {
            const int digits = 5 - static_cast<int>(std::floor(std::log10(std::fabs(h))));
            end = std::to_chars(buf, last, h, std::chars_format::fixed, std::max(0, digits)).ptr;
            // As "%.6g" writes them: no zeros after the last significant digit.
            if (std::find(buf, end, '.') != end) {
                while (end[-1] == '0') --end;
                if (end[-1] == '.') --end;
            }
        }
    }
    return WithDecimal(std::string(buf, end), decimal);
}

double HeightAsWritten(double h) {
    if (!std::isfinite(h)) return h;
    const std::string text = HeightText(h, '.');
    double v = h;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::string PeakFiguresText(int k, double apexTime, double halfWidth, double area, char decimal) {
    const std::string n = std::to_string(k + 1);
    return "t" + n + " = " + MinutesText(apexTime, decimal) + " мин, W½" + n + " = " +
           MinutesText(halfWidth, decimal) + " мин, S" + n + " = " + HeightText(area, decimal);
}

std::string ResolutionText(double rs, char decimal) {
    return WithDecimal(FormatFixed(rs, 0, 2), decimal);
}

std::string ResidualText(double quality, char decimal) {
    return WithDecimal(FormatFixed(quality, 0, 1), decimal);
}

std::string StatusText(const std::string& message) {
    return message.empty() ? std::string() : "  " + message;
}
