#include "batch.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ansistring.h"
#include "calculate.h"
#include "fperror.h"
#include "numbers.h"

namespace {
struct Field {
    std::string_view text;   // as written, quotes included
    std::string_view value;  // without the quotes
};

// Splits a line at the separator; a field in double quotes may hold the separator.
void Split(std::string_view line, char sep, std::vector<Field>& out) {
    out.clear();
    std::size_t at = 0;
    for (;;) {
        std::size_t end;
        std::string_view value;
        if (at < line.size() && line[at] == '"') {
            std::size_t close = at + 1;
            for (;;) {
                close = line.find('"', close);
                if (close == std::string_view::npos || close + 1 >= line.size() ||
                    line[close + 1] != '"')
                    break;
                close += 2;  // a doubled quote inside
            }
            const std::size_t stop = close == std::string_view::npos ? line.size() : close;
            value = line.substr(at + 1, stop - at - 1);
            end = stop == line.size() ? stop : line.find(sep, stop);
        } else {
            end = line.find(sep, at);
            value = line.substr(at, (end == std::string_view::npos ? line.size() : end) - at);
        }
        if (end == std::string_view::npos) end = line.size();
        out.push_back({line.substr(at, end - at), value});
        if (end >= line.size()) break;
        at = end + 1;
    }
}

bool Blank(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A height field as the window's field would hold it: at most 20 characters.
void HeightText(std::string_view v, char* buf) {
    const std::size_t n = std::min<std::size_t>(v.size(), 20);
    if (n) std::memcpy(buf, v.data(), n);
    buf[n] = 0;
}

bool IsNumber(std::string_view v) {
    char buf[32];
    HeightText(v, buf);
    for (char* p = buf; *p; ++p)
        if (*p == ',') *p = '.';
    const char* end = buf;
    ReadNumber(buf, &end);
    if (end == buf) return false;
    while (*end == ' ' || *end == '\t') ++end;
    return *end == 0;
}

bool ValidUtf8(std::string_view s) {
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t more = c < 0x80             ? 0
                                 : (c & 0xE0) == 0xC0 ? 1
                                 : (c & 0xF0) == 0xE0 ? 2
                                 : (c & 0xF8) == 0xF0 ? 3
                                                      : 4;
        if (more == 4 || i + more >= n + (more == 0 ? 1 : 0)) return false;
        for (std::size_t k = 1; k <= more; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += more + 1;
    }
    return true;
}

struct Line {
    std::string_view text, end;  // the line and its own ending (CR LF, LF or none)
};

// The line that starts at at; at moves past it.
bool NextLine(std::string_view input, std::size_t& at, Line& line) {
    if (at >= input.size()) return false;
    const std::size_t nl = input.find('\n', at);
    const std::size_t stop = nl == std::string_view::npos ? input.size() : nl;
    const std::size_t textEnd = stop > at && input[stop - 1] == '\r' ? stop - 1 : stop;
    const std::size_t next = nl == std::string_view::npos ? input.size() : nl + 1;
    line = {input.substr(at, textEnd - at), input.substr(textEnd, next - textEnd)};
    at = next;
    return true;
}

// The message without the window's leading blanks.
std::string_view Trimmed(std::string_view s) {
    const std::size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string_view() : s.substr(b);
}
}  // namespace

BatchResult RunBatch(std::string_view input, bool straight,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(long)>& progress) {
    BatchResult result;
    Line l;
    std::size_t at = 0;

    // The separator: ";" wherever one appears in the first lines, else a tab, else ",".
    char sep = ',';
    for (int looked = 0; looked < 20 && NextLine(input, at, l);) {
        if (Blank(l.text)) continue;
        if (l.text.find(';') != std::string_view::npos) {
            sep = ';';
            break;
        }
        if (l.text.find('\t') != std::string_view::npos) sep = '\t';
        ++looked;
    }

    // The first line that holds something tells whether a name comes first and whether it
    // is a header.
    std::vector<Field> fields;
    bool named = false, header = false;
    std::size_t first = 0;
    for (at = 0; NextLine(input, at, l);)
        if (!Blank(l.text)) {
            first = static_cast<std::size_t>(l.text.data() - input.data());
            Split(l.text, sep, fields);
            named = fields.size() >= 3;
            const std::size_t h = named ? 1 : 0;
            header = !(h < fields.size() && IsNumber(fields[h].value)) &&
                     !(h + 1 < fields.size() && IsNumber(fields[h + 1].value));
            break;
        }
    const std::size_t h1At = named ? 1 : 0;

    // The decimal style of the heights, for the results: the first height written with a
    // comma or a point decides; whole numbers follow the separator's custom.
    char decimal = sep == ';' ? ',' : '.';
    if (sep != ',') {
        at = first;
        for (bool decided = false; !decided && NextLine(input, at, l);) {
            if (Blank(l.text)) continue;
            Split(l.text, sep, fields);
            for (std::size_t k = h1At; k < fields.size() && k < h1At + 2 && !decided; ++k) {
                if (fields[k].value.find(',') != std::string_view::npos)
                    decimal = ',', decided = true;
                else if (fields[k].value.find('.') != std::string_view::npos)
                    decimal = '.', decided = true;
            }
        }
    }

    const bool utf8 = ValidUtf8(input);
    auto text = [utf8](std::string_view ansi) {
        return utf8 ? Utf8FromAnsi(ansi) : std::string(ansi);
    };
    const std::string heading =
        std::string(1, sep) + "C1" + sep + "C2" + sep + text(Ansi("Сообщение").str());

    std::string out;
    out.reserve(std::min<std::size_t>(input.size() * 2 + 64, std::size_t{1} << 21));
    char h1[32], h2[32];
    std::string c1, c2;
    long done = 0;
    for (at = 0; NextLine(input, at, l); ++done) {
        if (out.size() > (1 << 20)) {
            write(out);
            out.clear();
            if (progress) progress(done);
        }
        out.append(l.text);
        if (Blank(l.text)) {
            out.append(l.end);
            continue;
        }
        if (header && static_cast<std::size_t>(l.text.data() - input.data()) == first) {
            out.append(heading);
            out.append(l.end);
            continue;
        }
        Split(l.text, sep, fields);
        HeightText(h1At < fields.size() ? fields[h1At].value : std::string_view(), h1);
        HeightText(h1At + 1 < fields.size() ? fields[h1At + 1].value : std::string_view(), h2);
        std::string message;
        bool ok = false;
        try {
            const CalcOutcome r = Solve(h1, h2, straight);
            ok = r.ok;
            if (ok) {
                c1 = FormatFixed(r.c1, 4, 2);
                c2 = FormatFixed(r.c2, 4, 2);
                if (decimal == ',') {
                    std::replace(c1.begin(), c1.end(), '.', ',');
                    std::replace(c2.begin(), c2.end(), '.', ',');
                }
                if (!r.status.empty()) message = text(Trimmed(r.status));
            } else {
                message = text(Trimmed(r.refusal));
            }
        } catch (const EMathError& e) {
            message = e.Message.str();
        }
        ++result.rows;
        out.push_back(sep);
        if (ok) {
            out.append(c1);
            out.push_back(sep);
            out.append(c2);
        } else {
            ++result.errors;
            out.push_back(sep);
        }
        out.push_back(sep);
        out.append(message);
        out.append(l.end);
    }
    write(out);
    return result;
}
