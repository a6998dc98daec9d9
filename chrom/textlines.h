// The text of a data system's export as its reader sees it: the bytes decoded to UTF-8, its
// lines, each line's fields, the number a cell holds, and a column's heading with its unit.
// No Qt.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace exporttext {

inline bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
// Blanks, tabs and no-break spaces off both ends.
std::string_view Trim(std::string_view s);
// Latin and Cyrillic letters in lower case, the rest as it is (UTF-8).
std::string Lower(std::string_view s);
inline bool Has(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// The file's text as UTF-8: UTF-16 (by its byte order mark, or by the zero bytes every Latin
// character of it has) converted, a UTF-8 byte order mark dropped, Windows-1251 where the
// bytes are no UTF-8. Nothing when zero bytes remain: a binary file. The text is a view of
// the bytes where they are UTF-8 already, else of storage.
std::optional<std::string_view> Decode(std::string_view bytes, std::string& storage);

struct Line {
    std::string_view text;
    std::size_t number = 0;  // from 1, as an editor counts them
    std::size_t end = 0;     // where the next line begins in the text read
};
// The lines of a text, one after another: CR LF, LF and CR each end a line. A copy reads on
// from where the original stands.
class LineReader {
  public:
    explicit LineReader(std::string_view text, std::size_t firstNumber = 1)
        : text_(text), number_(firstNumber) {}
    bool Next(Line& line);

  private:
    std::string_view text_;
    std::size_t at_ = 0, number_;
};

// The fields of a line split at sep, blanks trimmed; a field in double quotes may hold the
// separator, and loses its quotes.
std::vector<std::string_view> Fields(std::string_view line, char sep);
// The same into out, whose room is kept for the next line.
void Fields(std::string_view line, char sep, std::vector<std::string_view>& out);
// The fields that count: empty ones at the end are a separator's padding.
std::size_t Used(const std::vector<std::string_view>& fields);

// A number as a table and a header write it: an optional sign, digits with a decimal point
// or, where the comma does not separate the fields, a decimal comma, an optional exponent;
// blanks around it. Nothing else is a number ("inf", "nan", "12abc", "1 000"), and neither is
// a value beyond the range of a double. The one place the export's reader turns text into a
// number, by the program's one reader of numbers.
bool CellNumber(std::string_view cell, bool decimalComma, double& out);
// Whether the line's first field, split at sep, is a number.
bool StartsWithNumber(std::string_view line, char sep);

// A column's heading parted into its name and its unit: "R.Time (min)", "Signal [mAU]",
// "Время, мин".
struct Heading {
    std::string name;   // as written
    std::string unit;   // as written; empty when the heading names none
    std::string lower;  // the name in lower case
};
Heading HeadingOf(std::string_view heading);

// Minutes in one of the unit: 1 for minutes, 1/60 for seconds (milliseconds and hours too);
// nothing for a unit of no time.
std::optional<double> MinutesPer(std::string_view unit);

// A unit of the signal as a base and a scale: "mV" is V times 10⁻³, "мкВ" V times 10⁻⁶,
// "mAU" AU times 10⁻³. Nothing for a unit that is not of that form.
struct Scale {
    std::string base;
    double factor = 1;
};
std::optional<Scale> ScaleOf(std::string_view unit);

}  // namespace exporttext
