#include "batch.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include "ansistring.h"
#include "calculate.h"
#include "fperror.h"
#include "numberread.h"
#include "shown.h"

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

bool BlankChar(char c) {
    return c == ' ' || c == '\t';
}

bool Blank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), BlankChar);
}

std::string_view TrimBlanks(std::string_view v) {
    while (!v.empty() && BlankChar(v.front())) v.remove_prefix(1);
    while (!v.empty() && BlankChar(v.back())) v.remove_suffix(1);
    return v;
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

// A cell whose first field names a height column: H1 or H2 with a Latin or a Cyrillic H,
// in either case, in UTF-8 or Windows-1251. 1 or 2, or 0 for any other name.
int HeightColumn(std::string_view name) {
    name = TrimBlanks(name);
    for (std::string_view h : {"H", "h", "\xD0\x9D", "\xD0\xBD", "\xCD", "\xED"}) {
        if (name.size() != h.size() + 1 || !name.starts_with(h)) continue;
        if (name.back() == '1') return 1;
        if (name.back() == '2') return 2;
    }
    return 0;
}

// The separator that gives the same number of fields (at least two) on the most of the
// first lines; a tie goes to the earlier of ";", tab and ",". Also the number of fields.
char DetectSeparator(std::string_view input, std::size_t& width) {
    constexpr int kLines = 100;
    constexpr std::size_t kWidest = 64;
    const char candidates[] = {';', '\t', ','};
    char best = ',';
    int bestScore = 0;
    width = 0;
    std::vector<Field> fields;
    for (char sep : candidates) {
        std::array<int, kWidest + 1> lines{};
        Line l;
        std::size_t at = 0;
        for (int looked = 0; looked < kLines && NextLine(input, at, l);) {
            if (Blank(l.text)) continue;
            Split(l.text, sep, fields);
            ++lines[std::min(fields.size(), kWidest)];
            ++looked;
        }
        for (std::size_t n = 2; n <= kWidest; ++n)
            if (lines[n] > bestScore) best = sep, bestScore = lines[n], width = n;
    }
    return best;
}
}  // namespace

std::optional<double> ReadBatchHeight(std::string_view cell) {
    const std::string_view v = TrimBlanks(cell);
    const NumberRead r = ReadNumber(v, Grouping::Thousands);
    if (!r.Whole(v)) return std::nullopt;
    return r.value;
}

std::vector<std::string> BatchFields(std::string_view line, char separator) {
    std::vector<Field> fields;
    Split(line, separator, fields);
    std::vector<std::string> out;
    for (const Field& f : fields) {
        std::string v(f.value);
        if (f.text.starts_with('"'))
            for (std::size_t at = v.find("\"\""); at != std::string::npos;
                 at = v.find("\"\"", at + 1))
                v.erase(at, 1);
        out.push_back(std::move(v));
    }
    return out;
}

std::vector<BatchRecord> BatchRecords(std::string_view input, const BatchStyle& style) {
    std::vector<BatchRecord> out;
    Line l;
    int number = 0;
    for (std::size_t at = 0; NextLine(input, at, l);) {
        ++number;
        if (Blank(l.text) || (style.header && static_cast<std::size_t>(
                                                  l.text.data() - input.data()) == style.headerAt))
            continue;
        out.push_back({number, BatchFields(l.text, style.separator)});
    }
    return out;
}

bool LooksBinary(std::string_view text) {
    constexpr std::string_view kZip = "PK\x03\x04", kOle = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    return text.starts_with(kZip) || text.starts_with(kOle) ||
           text.find('\0') != std::string_view::npos;
}

BatchStyle DetectBatchStyle(std::string_view input) {
    BatchStyle style;
    std::size_t width = 0;
    style.separator = DetectSeparator(input, width);
    const char sep = style.separator;

    // The first line that holds something: a header naming the height columns, or a name
    // first when the lines have three fields or more, and a header when it holds no height.
    std::vector<Field> fields;
    Line l;
    std::size_t at = 0;
    while (NextLine(input, at, l) && Blank(l.text)) {
    }
    if (Blank(l.text)) return style;
    style.headerAt = static_cast<std::size_t>(l.text.data() - input.data());
    Split(l.text, sep, fields);
    int named[3] = {-1, -1, -1};
    for (std::size_t k = 0; k < fields.size(); ++k)
        if (const int h = HeightColumn(fields[k].value); h && named[h] < 0)
            named[h] = static_cast<int>(k);
    if (named[1] >= 0 && named[2] >= 0) {
        style.header = true;
        style.h1 = static_cast<std::size_t>(named[1]);
        style.h2 = static_cast<std::size_t>(named[2]);
    } else {
        style.h1 = std::max(width, fields.size()) >= 3 ? 1 : 0;
        style.h2 = style.h1 + 1;
        style.header = !(style.h1 < fields.size() && ReadBatchHeight(fields[style.h1].value)) &&
                       !(style.h2 < fields.size() && ReadBatchHeight(fields[style.h2].value));
    }

    // The decimal mark of the results: that of the first height written with one; whole
    // numbers follow the separator's custom.
    style.numbers = sep == ';' ? kCommaStyle : kPointStyle;
    at = style.headerAt;
    if (style.header) NextLine(input, at, l);
    for (bool decided = false; !decided && NextLine(input, at, l);) {
        if (Blank(l.text)) continue;
        Split(l.text, sep, fields);
        for (std::size_t k : {style.h1, style.h2}) {
            if (k >= fields.size() || !ReadBatchHeight(fields[k].value)) continue;
            const std::string_view v = fields[k].value;
            if (v.find(',') != std::string_view::npos)
                style.numbers = kCommaStyle, decided = true;
            else if (v.find('.') != std::string_view::npos)
                style.numbers = kPointStyle, decided = true;
            if (decided) break;
        }
    }
    style.quoted = style.numbers.decimal == sep;
    return style;
}

namespace {
// A result for the record, in the samples' decimal style.
void AppendText(std::string& out, const std::string& text, const BatchStyle& style) {
    if (style.quoted) out.push_back('"');
    out.append(text);
    if (style.quoted) out.push_back('"');
}

// A concentration for the record, written straight into the output.
void AppendResult(std::string& out, double c, const BatchStyle& style) {
    if (style.quoted) out.push_back('"');
    AppendRecordResult(out, c, style.numbers);
    if (style.quoted) out.push_back('"');
}

double HeightOf(const std::vector<Field>& fields, std::size_t k) {
    // A cell that is no height is refused by the calculation as a wrong one.
    constexpr double kNoHeight = std::numeric_limits<double>::quiet_NaN();
    if (k >= fields.size()) return kNoHeight;
    return ReadBatchHeight(fields[k].value).value_or(kNoHeight);
}
}  // namespace

namespace {
// The output keeps the input's encoding: UTF-8, or Windows-1251. Which it is is looked up
// the first time a text needs it: a batch of numbers alone never reads its input twice.
class OutputEncoding {
  public:
    explicit OutputEncoding(std::string_view input) : input_(input) {}
    // A text of ours (UTF-8) in the output's encoding.
    std::string Encoded(const std::string& s) const {
        if (!utf8_) utf8_ = ValidUtf8(input_);
        return *utf8_ ? s : Ansi(s).str();
    }

  private:
    std::string_view input_;
    mutable std::optional<bool> utf8_;
};

// What a row of the batch is calculated by, and written as.
struct RowRules {
    const FittedCalibration& calib;
    bool straight;
    const BatchStyle& style;
    const OutputEncoding& encoding;
    const BatchUncertainty& unc;
};

// A row's results after its own fields: the separator, C1, C2, the message, and U(C1), U(C2)
// when asked for.
void AppendCalculated(std::string& out, const std::vector<Field>& fields, const RowRules& rules,
                      BatchResult& result) {
    const BatchStyle& style = rules.style;
    const char sep = style.separator;
    std::string message;
    CalcOutcome r;
    try {
        r = SolveHeights(rules.calib, HeightOf(fields, style.h1), HeightOf(fields, style.h2),
                         rules.straight);
        // The row's message in the row's decimal style.
        const std::string said = r.ok ? r.Note(style.numbers) : r.refusal;
        if (!said.empty()) message = rules.encoding.Encoded(said);
    } catch (const EMathError& e) {
        r.ok = false;
        message = e.Message.str();
    }
    ++result.rows;
    out.push_back(sep);
    if (r.ok) {
        AppendResult(out, r.c1, style);
        out.push_back(sep);
        AppendResult(out, r.c2, style);
    } else {
        ++result.errors;
        out.push_back(sep);
    }
    out.push_back(sep);
    if (!message.empty()) out.append(CsvField(message, sep));
    if (rules.unc.model) {
        // The expanded uncertainties after the message; "?" where there is none to give.
        const ResultUncertainty u =
            r.ok ? rules.unc.model->Of(rules.straight, r.c1, r.c2, rules.unc.replicates)
                 : ResultUncertainty{};
        const double U[2] = {u.U1, u.U2}, c[2] = {r.c1, r.c2};
        for (int k = 0; k < 2; ++k) {
            out.push_back(sep);
            if (u.known)
                AppendText(out, UncertaintyText(U[k], c[k], style.numbers), style);
            else if (r.ok)
                out.push_back('?');
        }
    }
}
}  // namespace

BatchResult RunBatch(const FittedCalibration& calib, std::string_view input, bool straight,
                     const std::function<void(std::string_view)>& write,
                     const std::function<void(long)>& progress, const BatchUncertainty& unc) {
    // A spreadsheet's UTF-8 export may begin with a byte order mark: it stays in front of
    // the output and out of the first cell.
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (input.starts_with(kBom)) {
        write(kBom);
        input.remove_prefix(kBom.size());
    }
    const BatchStyle style = DetectBatchStyle(input);
    const char sep = style.separator;
    const OutputEncoding encoding(input);
    std::string heading;
    if (style.header) {
        heading = std::string(1, sep) + "C1" + sep + "C2" + sep + encoding.Encoded("Сообщение");
        if (unc.model) heading += std::string(1, sep) + "U(C1)" + sep + "U(C2)";
    }

    BatchResult result;
    const RowRules rules{calib, straight, style, encoding, unc};
    std::vector<Field> fields;
    std::string out;
    out.reserve(std::min<std::size_t>(input.size() * 2 + 64, std::size_t{1} << 21));
    Line l;
    long done = 0;
    for (std::size_t at = 0; NextLine(input, at, l); ++done) {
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
        if (style.header &&
            static_cast<std::size_t>(l.text.data() - input.data()) == style.headerAt) {
            out.append(heading);
            out.append(l.end);
            continue;
        }
        Split(l.text, sep, fields);
        AppendCalculated(out, fields, rules, result);
        out.append(l.end);
    }
    write(out);
    return result;
}
