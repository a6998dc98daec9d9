/*
 * Turns an export's raw bytes into UTF-8 text, then into lines, cells, numbers and units. Decode
 * comes first, because the trimming, lower-casing and unit tables below compare UTF-8 byte
 * sequences. From there on lines and fields are string views cut from the decoded text, so that
 * text, and the storage behind it when Decode had to convert, must stay alive and unchanged while
 * they are in use. Headings are the exception: HeadingOf copies its parts into strings. Input that
 * does not fit gives an empty optional or false, not a default value.
 */
#include "textlines.h"

#include <cmath>

#include "ansistring.h"
#include "numberread.h"

namespace exporttext {
namespace {
// Appends one code point in one to four bytes: U+041C becomes D0 9C. It does not check for
// surrogates; FromUtf16 replaces those before calling.
void PutUtf8(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string FromUtf16(std::string_view b, bool little) {
    std::string out;
    out.reserve(b.size() / 2);
    auto unit = [&](std::size_t i) -> char32_t {
        const auto lo = static_cast<unsigned char>(b[little ? i : i + 1]);
        const auto hi = static_cast<unsigned char>(b[little ? i + 1 : i]);
        return static_cast<char32_t>(hi << 8 | lo);
    };
    // Steps by whole units, so an odd byte at the end is dropped.
    for (std::size_t i = 0; i + 1 < b.size(); i += 2) {
        char32_t u = unit(i);
        // A high surrogate joins the low one after it: D83D DE00 gives 0x10000 + (0x3D << 10) +
        // 0x200 = U+1F600. The i + 3 bound keeps the second unit inside the input.
        if (u >= 0xD800 && u <= 0xDBFF && i + 3 < b.size()) {
            const char32_t next = unit(i + 2);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                u = 0x10000 + ((u - 0xD800) << 10) + (next - 0xDC00);
                i += 2;
            } else {
                // Only the lone high surrogate is replaced; i stays put, so the unit after it is
                // still read on its own.
                u = 0xFFFD;
            }
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            // Reached by a low surrogate with no high one before it, and by a high one at the very
            // end.
            u = 0xFFFD;
        }
        PutUtf8(u, out);
    }
    return out;
}
}  // namespace

std::string_view Trim(std::string_view s) {
    for (;;) {
        if (!s.empty() && Blank(s.front()))
            s.remove_prefix(1);
        else if (s.starts_with("\xC2\xA0"))  // a no-break space
            s.remove_prefix(2);
        else
            break;
    }
    for (;;) {
        if (!s.empty() && Blank(s.back()))
            s.remove_suffix(1);
        else if (s.ends_with("\xC2\xA0"))
            s.remove_suffix(2);
        else
            break;
    }
    return s;
}

std::string Lower(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'A' && c <= 'Z') {
            out += static_cast<char>(c + 32);
            continue;
        }
        // Capitals А–Я are D0 90 to D0 AF, but their small letters straddle two lead bytes: а–п
        // stay under D0, р–я move to D1. So Р, D0 A0, becomes D1 80. Each replacement is as long
        // as what it replaces, so the result has the length of the input.
        if (c == 0xD0 && i + 1 < s.size()) {
            const auto d = static_cast<unsigned char>(s[i + 1]);
            if (d >= 0x90 && d <= 0xAF) {  // А–Я
                out += d <= 0x9F ? '\xD0' : '\xD1';
                out += static_cast<char>(d <= 0x9F ? d + 0x20 : d - 0x20);
                ++i;
                continue;
            }
            if (d == 0x81) {  // Ё
                out += "\xD1\x91";
                ++i;
                continue;
            }
        }
        out += static_cast<char>(c);
    }
    return out;
}

std::optional<std::string_view> Decode(std::string_view b, std::string& storage) {
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
    std::string_view text = b;
    if (b.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE)
        text = storage = FromUtf16(b.substr(2), true);
    else if (b.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF)
        text = storage = FromUtf16(b.substr(2), false);
    else if (b.size() >= 4 && at(0) && !at(1) && at(2) && !at(3))
        text = storage = FromUtf16(b, true);
    else if (b.size() >= 4 && !at(0) && at(1) && !at(2) && at(3))
        text = storage = FromUtf16(b, false);
    else if (b.starts_with("\xEF\xBB\xBF"))
        text = b.substr(3);
    else if (!ValidUtf8(b))
        text = storage = Utf8FromAnsi(b);
    // A zero character inside UTF-16 survives the conversion as a zero byte, so this one test
    // covers converted text too.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    return text;
}

bool LineReader::Next(Line& line) {
    if (at_ >= text_.size()) return false;
    std::size_t stop = at_;
    while (stop < text_.size() && text_[stop] != '\n' && text_[stop] != '\r') ++stop;
    line.text = text_.substr(at_, stop - at_);
    line.number = number_++;
    at_ = stop;
    // CR LF is taken as one ending; otherwise it would add an empty line and shift the numbers
    // after it. An ending at the very end of the text starts no further line.
    if (at_ < text_.size()) at_ += text_.compare(at_, 2, "\r\n") == 0 ? 2 : 1;
    line.end = at_;
    return true;
}

std::vector<std::string_view> Fields(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    Fields(line, sep, out);
    return out;
}

// An empty line gives one empty field, and a separator at the end adds an empty last one. For
// "a;b";2 split at a semicolon, the closing quote is at 4, the field is a;b, and the search for
// the separator resumes from that quote.
void Fields(std::string_view line, char sep, std::vector<std::string_view>& out) {
    out.clear();
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && line[i] == ' ') ++i;
        std::size_t end = 0;
        std::string_view field;
        if (i < line.size() && line[i] == '"') {
            std::size_t close = i + 1;
            while (close < line.size() &&
                   (line[close] != '"' || (close + 1 < line.size() && line[close + 1] == '"')))
                close += line[close] == '"' ? 2 : 1;
            // Doubled quotes inside stay doubled, as a view cannot drop characters. Without a
            // closing quote the field runs to the end of the line.
            field = line.substr(i + 1, std::min(close, line.size()) - i - 1);
            end = line.find(sep, std::min(close, line.size()));
        } else {
            end = line.find(sep, i);
            field = line.substr(i, end == std::string_view::npos ? end : end - i);
        }
        out.push_back(Trim(field));
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
}

// Empty fields between filled ones still count: a;;b;; has five fields, of which three are used.
std::size_t Used(const std::vector<std::string_view>& f) {
    std::size_t n = f.size();
    while (n > 0 && f[n - 1].empty()) --n;
    return n;
}

bool CellNumber(std::string_view cell, bool decimalComma, double& out) {
    cell = Trim(cell);
    const NumberRead r = ReadNumber(
        cell, Grouping::None, decimalComma ? DecimalMarks::PointOrComma : DecimalMarks::Point);
    // Written even when the cell is refused, so callers must check the result before using out.
    out = r.value;
    return r.Whole(cell) && std::isfinite(out);
}

bool StartsWithNumber(std::string_view line, char sep) {
    double v = 0;
    const std::string_view first = Trim(line.substr(0, line.find(sep)));
    // A quoted field may contain the separator, which makes the cut above too short; only then is
    // the whole line split.
    if (first.starts_with('"')) return CellNumber(Fields(line, sep).front(), sep != ',', v);
    return CellNumber(first, sep != ',', v);
}
Heading HeadingOf(std::string_view h) {
    h = Trim(h);
    Heading out;
    std::string_view name = h, unit;
    const char close = h.empty() ? 0 : h.back();
    // A closing bracket decides before a comma does, so "Signal, A (mV)" keeps its comma in the
    // name and has the unit mV.
    if (close == ')' || close == ']') {
        const std::size_t open = h.find_last_of(close == ')' ? '(' : '[');
        if (open != std::string_view::npos) {
            name = Trim(h.substr(0, open));
            unit = Trim(h.substr(open + 1, h.size() - open - 2));
        }
    } else if (const std::size_t comma = h.find_last_of(','); comma != std::string_view::npos) {
        name = Trim(h.substr(0, comma));
        unit = Trim(h.substr(comma + 1));
    }
    out.name = std::string(name);
    out.unit = std::string(unit);
    out.lower = Lower(name);
    return out;
}

std::optional<double> MinutesPer(std::string_view unit) {
    std::string u = Lower(Trim(unit));
    // Abbreviations may carry a full stop: "Мин." is compared as "мин".
    std::erase(u, '.');
    for (const char* m : {"min", "mins", "minute", "minutes", "мин", "минуты", "минут"})
        if (u == m) return 1.0;
    for (const char* s : {"s", "sec", "secs", "second", "seconds", "с", "сек", "секунды", "секунд"})
        if (u == s) return 1.0 / 60;
    for (const char* ms : {"ms", "msec", "millisecond", "milliseconds", "мс", "мсек"})
        if (u == ms) return 1.0 / 60'000;
    for (const char* h : {"h", "hr", "hour", "hours", "ч", "час", "часы"})
        if (u == h) return 60.0;
    return std::nullopt;
}

std::optional<Scale> ScaleOf(std::string_view unit) {
    // Case is kept here, unlike in MinutesPer: "mV" is found, while "MV" matches nothing.
    std::string u(Trim(unit));
    // В and А appear in Latin and in Cyrillic, which look alike but differ in bytes; both lead to
    // the same Latin base.
    static const struct {
        const char* text;
        const char* base;
    } kBases[] = {{"V", "V"}, {"В", "V"}, {"AU", "AU"}, {"A", "A"}, {"А", "A"}, {"RIU", "RIU"}};
    static const struct {
        const char* text;
        double factor;
    } kPrefixes[] = {{"", 1},      {"n", 1e-9}, {"н", 1e-9}, {"µ", 1e-6}, {"μ", 1e-6}, {"u", 1e-6},
                     {"мк", 1e-6}, {"m", 1e-3}, {"м", 1e-3}, {"k", 1e3},  {"к", 1e3}};
    // Prefix and base together must spell the whole unit: "мкВ" is мк + В, giving V and 1e-6.
    for (const auto& p : kPrefixes)
        for (const auto& b : kBases)
            if (u == std::string(p.text) + b.text) return Scale{b.base, p.factor};
    return std::nullopt;
}

}  // namespace exporttext
