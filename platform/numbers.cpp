/*
 * Converts numbers to and from text independently of the process locale. ReadNumber scans the
 * syntax itself and leaves the value to strtod_l; FormatResult picks the decimals, then goes
 * through FormatFixed and WithDecimal.
 */
#include "numbers.h"

#include <locale.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

locale_t CLocale() {
    static locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

}  // namespace

double ReadNumber(const char* s, const char** end) {
    const char* p = s;
    while (IsWhite(*p)) ++p;
    const char* begin = p;
    if (*p == '+' || *p == '-') ++p;
    int digits = 0;
    while (IsDigit(*p)) ++p, ++digits;
    if (*p == '.') {
        ++p;
        while (IsDigit(*p)) ++p, ++digits;
    }
    if (digits == 0) {
        if (end) *end = s;
        return 0.0;
    }
    // An exponent counts only with a digit in it: "2e+" gives 2 and leaves end at the e.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-') ++q;
        if (IsDigit(*q)) {
            while (IsDigit(*q)) ++q;
            p = q;
        }
    }
    // Only the scanned part is converted, as strtod_l alone would also accept hexadecimal and inf;
    // "0x10" gives 0, ending at the x.
    std::string text(begin, p);
    double v = strtod_l(text.c_str(), nullptr, CLocale());
    if (end) *end = p;
    return v;
}

std::string FormatFixed(double v, int width, int prec) {
    // Sign, digits, point and prec decimals must fit here; the largest double has 309 digits
    // before its point.
    char buf[512];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, prec);
    std::string out(buf, res.ptr);
    if (static_cast<int>(out.size()) < width) out.insert(0, width - out.size(), ' ');
    return out;
}

std::string FormatResult(double v, char decimal) {
    int decimals = 2;
    // From 1 up the logarithm would say two decimals too (log10 is 0 at 1 and grows): the
    // common case is spared it.
    if (v != 0 && std::isfinite(v) && !(std::fabs(v) >= 1)) {
        const int magnitude = static_cast<int>(std::floor(std::log10(std::fabs(v))));
        // For 0.0015 the logarithm is about -2.8, so magnitude is -3 and decimals 5, giving
        // 0.00150. The smallest double needs 326, within the limit of 340.
        decimals = std::clamp(2 - magnitude, 2, 340);
    }
    return WithDecimal(FormatFixed(v, 0, decimals), decimal);
}

std::string WithDecimal(std::string text, char decimal) {
    std::replace(text.begin(), text.end(), '.', decimal);
    return text;
}
