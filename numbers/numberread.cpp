#include "numberread.h"

#include <locale.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::size_t Digits(std::string_view v, std::size_t at) {
    std::size_t n = 0;
    while (at + n < v.size() && IsDigit(v[at + n])) ++n;
    return n;
}

// The length of a digit group separator at at; 0 when there is none.
std::size_t GroupSeparator(std::string_view v, std::size_t at) {
    if (at >= v.size()) return 0;
    switch (v[at]) {
        case ' ':
        case '\'':
        case '\xA0':  // Windows-1251
            return 1;
        case '\xC2':  // UTF-8
            return at + 1 < v.size() && v[at + 1] == '\xA0' ? 2 : 0;
        case '\xE2':
            return at + 2 < v.size() && v[at + 1] == '\x80' && v[at + 2] == '\xAF' ? 3 : 0;
        default:
            return 0;
    }
}

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// What from_chars cannot give (a number beyond the range of a double) is given as strtod
// gives it in the C locale: an infinity, a zero or a subnormal.
double Convert(std::string_view spelled) {
    double value = 0;
    const char* const last = spelled.data() + spelled.size();
    const auto [end, error] = std::from_chars(spelled.data(), last, value);
    if (error == std::errc() && end == last) return value;
    const std::string text(spelled);
    return strtod_l(text.c_str(), nullptr, CLocale());
}

// The number in v from start to end as from_chars reads it, written into out: the whole part
// (up to groupsEnd) without its group separators, then the rest with a decimal point for the
// comma.
double Respelled(std::string_view v, std::size_t start, std::size_t groupsEnd, std::size_t end,
                 bool grouped, char* out) {
    std::size_t n = 0, i = start;
    if (grouped)
        for (; i < groupsEnd; ++i)
            if (IsDigit(v[i]) || v[i] == '-') out[n++] = v[i];
    for (; i < end; ++i) out[n++] = v[i] == ',' ? '.' : v[i];
    return Convert(std::string_view(out, n));
}

}  // namespace

bool FilterLets(const char* allowed, char ch) {
    return std::strcmp(allowed, " ") == 0 || (ch != 0 && std::strchr(allowed, ch));
}

bool KeyPasses(const char* allowed, char key) {
    return key == 8 || key == 13 || FilterLets(allowed, key);
}

NumberRead ReadNumber(std::string_view v, Grouping grouping, DecimalMarks marks) {
    // The common case first, as a batch's million cells are: a number from_chars reads whole as
    // it stands (no plus sign, no decimal comma, no digit groups, none beyond a double) is what
    // the grammar below reads. Its first character rules out "inf" and "nan", which from_chars
    // would take.
    const bool plain =
        !v.empty() && (IsDigit(v[0]) || v[0] == '.' ||
                       (v[0] == '-' && v.size() > 1 && (IsDigit(v[1]) || v[1] == '.')));
    if (plain) {
        double value = 0;
        const char* const last = v.data() + v.size();
        const auto [end, error] = std::from_chars(v.data(), last, value);
        if (error == std::errc() && end == last) return {value, v.size()};
    }
    // The grammar is walked here; from_chars then reads the number as strtod would, without
    // the locale. Only a number that is not already as from_chars reads it is spelled anew.
    std::size_t at = 0;
    const bool plus = at < v.size() && v[at] == '+';
    if (at < v.size() && (v[at] == '+' || v[at] == '-')) ++at;
    const std::size_t start = plus ? 1 : 0;
    std::size_t run = Digits(v, at);
    bool mantissa = run > 0;
    at += run;
    bool grouped = false;
    if (grouping == Grouping::Thousands && run >= 1 && run <= 3) {
        for (;;) {
            const std::size_t sep = GroupSeparator(v, at);
            if (!sep || Digits(v, at + sep) != 3) break;
            at += sep + 3;
            grouped = true;
        }
    }
    const std::size_t groupsEnd = at;
    bool respell = grouped;
    if (at < v.size() && (v[at] == '.' || (v[at] == ',' && marks == DecimalMarks::PointOrComma))) {
        respell = respell || v[at] == ',';
        run = Digits(v, ++at);
        at += run;
        mantissa = mantissa || run > 0;
    }
    if (!mantissa) return {};
    if (at < v.size() && (v[at] == 'e' || v[at] == 'E')) {
        std::size_t e = at + 1;
        if (e < v.size() && (v[e] == '+' || v[e] == '-')) ++e;
        if (const std::size_t digits = Digits(v, e)) at = e + digits;
    }
    const std::string_view number = v.substr(start, at - start);
    if (!respell) return {Convert(number), at};
    // Spelled anew as from_chars reads it, on the stack for any number a person or a program
    // writes, on the heap only for an absurdly long one.
    char local[100];
    if (number.size() > sizeof local) {
        std::string heap(number.size(), '\0');
        return {Respelled(v, start, groupsEnd, at, grouped, heap.data()), at};
    }
    return {Respelled(v, start, groupsEnd, at, grouped, local), at};
}

TypedNumber ReadTypedHeight(std::string_view text) {
    const std::string_view field = text.substr(0, std::min(text.size(), kHeightLength));
    const auto trimmed = [](std::string_view s) {
        while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
        while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
        return s;
    };
    std::size_t at = 0;
    while (at < field.size() && IsWhite(field[at])) ++at;
    const NumberRead r = ReadNumber(field.substr(at));
    if (!r.used) return {};
    const std::size_t used = at + r.used;
    return {r.value, trimmed(text.substr(0, used)), trimmed(text.substr(used))};
}

double ReadCell(std::string_view cell) {
    std::string kept;
    kept.reserve(cell.size());
    for (char ch : cell)
        if (ch != ' ') kept += ch;
    std::size_t at = 0;
    while (at < kept.size() && IsWhite(kept[at])) ++at;
    return ReadNumber(std::string_view(kept).substr(at)).value;
}
