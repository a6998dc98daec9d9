// Arbitrary bytes as a batch of samples against a fixed calibration. Every input line gives
// exactly one output line, in order, starting with the input line; a sample row's appended
// C1 and C2 are what the one calculation gives for that row's heights, written in the
// detected decimal style, and its message is the calculation's own. The row's fields are
// found by a plain model of the quoting rules, written here once.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "ansistring.h"
#include "batch.h"
#include "calculate.h"
#include "calibbuilder.h"
#include "fperror.h"
#include "numbertext.h"

namespace {
const CalibTable kTable{
    {{"2", "22", "1", "7"}, {"1", "12", "1", "6"}, {"1", "14", "2", "11"}, {"1", "17", "3", "16"}}};

void Require(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// Fields as a spreadsheet quotes them: a field that starts with a quote runs to the quote
// that is not doubled, and the field's value is what lies between the quotes.
std::vector<std::string> Fields(std::string_view line, char sep) {
    std::vector<std::string> out;
    std::size_t i = 0;
    for (;;) {
        std::string value;
        if (i < line.size() && line[i] == '"') {
            std::size_t j = i + 1;
            while (j < line.size()) {
                if (line[j] == '"' && j + 1 < line.size() && line[j + 1] == '"') {
                    value += "\"\"";
                    j += 2;
                } else if (line[j] == '"') {
                    break;
                } else {
                    value += line[j++];
                }
            }
            i = j;
            while (i < line.size() && line[i] != sep) ++i;
        } else {
            while (i < line.size() && line[i] != sep) value += line[i++];
        }
        out.push_back(value);
        if (i >= line.size()) return out;
        ++i;
    }
}

std::string Expected(double c, const BatchStyle& style) {
    const std::string t = RecordResultText(c, style.numbers);
    return style.quoted ? "\"" + t + "\"" : t;
}

double Height(const std::vector<std::string>& fields, std::size_t k) {
    if (k >= fields.size()) return std::numeric_limits<double>::quiet_NaN();
    return ReadBatchHeight(fields[k]).value_or(std::numeric_limits<double>::quiet_NaN());
}

// The calibration every input is run against, fitted once.
const FittedCalibration& Fitted() {
    static const FittedCalibration fitted = FitCalibration(kTable);
    return fitted;
}

// The appended part of a sample row: separator, C1, separator, C2, separator, message.
void CheckRow(std::string_view inLine, std::string_view added, const BatchStyle& style,
              bool straight, bool utf8) {
    const std::vector<std::string> fields = Fields(inLine, style.separator);
    std::string c1, c2, message;
    try {
        const CalcOutcome r =
            SolveHeights(Fitted(), Height(fields, style.h1), Height(fields, style.h2), straight);
        if (r.ok) c1 = Expected(r.c1, style), c2 = Expected(r.c2, style);
        const std::string& m = r.ok ? r.Note(kCommaStyle) : r.refusal;
        message = utf8 || m.empty() ? m : Ansi(m).str();
    } catch (const EMathError& e) {
        message = e.Message.str();
    }
    const char s = style.separator;
    const std::string expected = std::string(1, s) + c1 + s + c2 + s + message;
    Require(added == expected, "a row's results are not the calculation's");
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Require(Fitted().Ok(), "the calibration");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view in(reinterpret_cast<const char*>(data), size);
    for (bool straight : {true, false}) {
        std::string all;
        const BatchResult r =
            RunBatch(Fitted(), in, straight, [&](std::string_view piece) { all.append(piece); });
        Require(r.errors <= r.rows, "more errors than rows");
        std::string_view text = in, out = all;
        if (text.starts_with("\xEF\xBB\xBF")) {
            Require(out.starts_with("\xEF\xBB\xBF"), "the byte order mark");
            text.remove_prefix(3);
            out.remove_prefix(3);
        }
        const BatchStyle style = DetectBatchStyle(text);
        const bool utf8 = ValidUtf8(text);
        // Line for line: the same number of line feeds, each output line beginning with its
        // input line.
        std::size_t ia = 0, oa = 0;
        for (;;) {
            const std::size_t ie = text.find('\n', ia), oe = out.find('\n', oa);
            Require((ie == std::string_view::npos) == (oe == std::string_view::npos), "line count");
            std::string_view inLine = text.substr(ia, ie == std::string_view::npos ? ie : ie - ia);
            std::string_view outLine = out.substr(oa, oe == std::string_view::npos ? oe : oe - oa);
            if (!inLine.empty() && inLine.back() == '\r') inLine.remove_suffix(1);
            if (!outLine.empty() && outLine.back() == '\r') outLine.remove_suffix(1);
            Require(outLine.starts_with(inLine), "an output line starts with its input line");
            const bool blank = inLine.find_first_not_of(" \t") == std::string_view::npos;
            const bool header = style.header && ia == style.headerAt;
            if (blank) Require(outLine == inLine, "a blank line stays blank");
            if (!blank && !header)
                CheckRow(inLine, outLine.substr(inLine.size()), style, straight, utf8);
            if (ie == std::string_view::npos) break;
            ia = ie + 1;
            oa = oe + 1;
        }
    }
    return 0;
}
