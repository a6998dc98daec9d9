#include "numbertext.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace {
// A number written with a point, in the style's mark.
std::string Styled(std::string text, NumberStyle style) {
    if (style.decimal != '.') std::replace(text.begin(), text.end(), '.', style.decimal);
    return text;
}
}  // namespace

namespace {
// "%.<decimals>f" in the style's mark, at the end of out.
void AppendFixed(std::string& out, double v, int decimals, NumberStyle style) {
    char buf[512];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    const std::size_t from = out.size();
    out.append(buf, static_cast<std::size_t>(res.ptr - buf));
    if (style.decimal != '.') std::replace(out.begin() + from, out.end(), '.', style.decimal);
}

// A concentration's decimals for the record: two, and as many more as keep three significant
// digits.
int RecordDecimals(double c) {
    // From 1 up the logarithm would say two decimals too (log10 is 0 at 1 and grows): the
    // common case is spared it.
    if (c == 0 || !std::isfinite(c) || std::fabs(c) >= 1) return 2;
    const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(c))));
    return std::clamp(2 - magnitude, 2, 340);
}
}  // namespace

std::string FixedText(double v, int decimals, NumberStyle style, int width) {
    std::string out;
    AppendFixed(out, v, decimals, style);
    if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), ' ');
    return out;
}

std::string RecordResultText(double c, NumberStyle style) {
    std::string out;
    AppendRecordResult(out, c, style);
    return out;
}

void AppendRecordResult(std::string& out, double c, NumberStyle style) {
    AppendFixed(out, c, RecordDecimals(c), style);
}

std::string ResultText(double c, NumberStyle style) {
    // Two decimals would read a small concentration as zero: three significant digits there,
    // for what they round to below 0.1 (0.09996 reads 0.10, as its two decimals say).
    if (c != 0 && std::fabs(c) < 0.09995 && std::isfinite(c)) return RecordResultText(c, style);
    return FixedText(c, 2, style, 4);
}

int UncertaintyDecimals(double u) {
    if (!(u > 0) || !std::isfinite(u)) return -1;
    return std::max(0, 1 - static_cast<int>(std::floor(std::log10(u))));
}

std::string UncertaintyText(double U, double value, NumberStyle style) {
    if (!std::isfinite(U)) return FixedText(U, 2, style);
    // Rounding alone, against the value it belongs to: nothing to write.
    if (std::fabs(U) < 1e-6 * std::fabs(value) || U == 0) return "0";
    return FixedText(U, std::max(2, UncertaintyDecimals(std::fabs(U))), style);
}

std::string PlusMinusText(bool known, double U, double value, NumberStyle style) {
    return known ? "± " + UncertaintyText(U, value, style) : "± ?";
}

std::string ValueWithUncertainty(double value, double u, NumberStyle style,
                                 const std::string& label) {
    const int decimals = UncertaintyDecimals(u);
    if (decimals < 0) return RecordResultText(value, style) + label + " ± ?";
    return FixedText(value, decimals, style) + label + " ± " + FixedText(u, decimals, style);
}

std::string HeightText(double h, NumberStyle style) {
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
    return Styled(std::string(buf, end), style);
}

double HeightAsWritten(double h) {
    if (!std::isfinite(h)) return h;
    const std::string text = HeightText(h, kPointStyle);
    double v = h;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

std::string DeviationText(double percent, NumberStyle style, int width) {
    if (!std::isfinite(percent)) return {};
    // What would read "-0.0" is no deviation at all.
    if (percent > -0.05 && percent <= 0) percent = 0.0;
    return FixedText(percent, kDeviationDecimals, style, width);
}

std::string MinutesText(double minutes, NumberStyle style) {
    return FixedText(minutes, 3, style);
}

std::string ResolutionText(double rs, NumberStyle style) {
    return FixedText(rs, 2, style);
}

std::string ResidualText(double quality, NumberStyle style) {
    return FixedText(quality, 1, style);
}

std::string WithMark(std::string typed, NumberStyle style) {
    for (char& ch : typed)
        if (ch == '.' || ch == ',') ch = style.decimal;
    return typed;
}
