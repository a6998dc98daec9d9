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
    using namespace std::literals;
    const std::string_view rest = v.substr(at);
    for (std::string_view sep : {"\xE2\x80\xAF"sv, "\xC2\xA0"sv, "\xA0"sv, " "sv, "'"sv})
        if (rest.starts_with(sep)) return sep.size();
    return 0;
}

locale_t CLocale() {
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", nullptr);
    return loc;
}

// The characters of a number as from_chars reads them: no plus sign, no group separators, a
// decimal point. On the stack for any number written by a person or a program, on the heap
// only for an absurdly long one.
class Spelled {
  public:
    void Append(std::string_view s) {
        if (heap_.empty() && size_ + s.size() <= sizeof buf_) {
            std::memcpy(buf_ + size_, s.data(), s.size());
            size_ += s.size();
            return;
        }
        if (heap_.empty()) heap_.assign(buf_, size_);
        heap_.append(s);
    }
    void Append(char c) { Append(std::string_view(&c, 1)); }
    std::string_view View() const {
        return heap_.empty() ? std::string_view(buf_, size_) : std::string_view(heap_);
    }

  private:
    char buf_[100];
    std::size_t size_ = 0;
    std::string heap_;
};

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

}  // namespace

bool FilterLets(const char* allowed, char ch) {
    return std::strcmp(allowed, " ") == 0 || (ch != 0 && std::strchr(allowed, ch));
}

bool KeyPasses(const char* allowed, char key) {
    return key == 8 || key == 13 || FilterLets(allowed, key);
}

NumberRead ReadNumber(std::string_view v, Grouping grouping, DecimalMarks marks) {
    // The grammar is walked here; from_chars then reads the number as strtod would, without
    // the locale. Only a number that is not already as from_chars reads it is spelled anew.
    std::size_t at = 0;
    const bool plus = at < v.size() && v[at] == '+';
    if (at < v.size() && (v[at] == '+' || v[at] == '-')) ++at;
    const std::size_t start = plus ? 1 : 0;
    bool respell = false;
    std::size_t run = Digits(v, at);
    bool mantissa = run > 0;
    at += run;
    std::size_t groupsEnd = at;
    if (grouping == Grouping::Thousands && run >= 1 && run <= 3) {
        for (;;) {
            const std::size_t sep = GroupSeparator(v, at);
            if (!sep || Digits(v, at + sep) != 3) break;
            at += sep + 3;
            respell = true;
        }
        groupsEnd = at;
    }
    std::size_t mark = std::string_view::npos;
    if (at < v.size() && (v[at] == '.' || (v[at] == ',' && marks == DecimalMarks::PointOrComma))) {
        mark = at;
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
    if (!respell) return {Convert(v.substr(start, at - start)), at};

    // The whole part without its group separators, a decimal point, and the rest as written.
    Spelled s;
    if (v[0] == '-') s.Append('-');
    for (std::size_t i = start; i < groupsEnd; ++i)
        if (IsDigit(v[i])) s.Append(v[i]);
    if (mark != std::string_view::npos) {
        s.Append('.');
        s.Append(v.substr(mark + 1, at - mark - 1));
    } else {
        s.Append(v.substr(groupsEnd, at - groupsEnd));
    }
    return {Convert(s.View()), at};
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
