// The numbers a user types: the characters a number field takes, and what is read of a text,
// in any locale. A height field, a table cell, a batch's cell and a chromatogram export's
// figures all read their numbers here, with a decimal point or a decimal comma alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The characters a height field and a table cell take: digits, either decimal mark, a sign
// and an exponent's letter.
inline constexpr char kNumberChars[] = "0123456789,.e-+";
// A height field's length: only so many characters of it are read.
inline constexpr std::size_t kHeightLength = 20;

// A field's character filter: a character of allowed gets through; any does when the set is
// " " (no filter). A key gets through when it is one, or Backspace or Enter, which edit and
// commit.
bool FilterLets(const char* allowed, char ch);
bool KeyPasses(const char* allowed, char key);

// Digits in groups of three, as spreadsheets and data systems write large numbers: a first
// group of one to three digits, then groups of exactly three after a blank, a no-break space
// or a narrow no-break space (in UTF-8 or Windows-1251) or an apostrophe.
enum class Grouping { None, Thousands };
// The decimal marks a number may have: a point or a comma, or a point alone where the comma
// separates fields.
enum class DecimalMarks { PointOrComma, Point };

struct NumberRead {
    double value = 0;
    std::size_t used = 0;  // the characters read; 0 when no number begins the text
    bool Whole(std::string_view text) const { return used != 0 && used == text.size(); }
};

// Reads the longest beginning of text that is a number: an optional sign, digits with an
// optional decimal point or comma (one of them, of the marks given), an optional exponent of e
// or E with its own sign and digits. No white space is skipped; "inf", "nan" and hexadecimal forms
// are not numbers. A number beyond the range of a double reads as an infinity, one below it as zero
// or a subnormal. Allocates nothing for any number shorter than a hundred characters.
NumberRead ReadNumber(std::string_view text, Grouping grouping = Grouping::None,
                      DecimalMarks marks = DecimalMarks::PointOrComma);

// A height as typed in its field: its first kHeightLength characters, white space before the
// number skipped, read as far as they are a number; the number's text and all that follows
// it, which was not read, each without the blanks around it ("3.5" and ".1" of "3.5.1").
// Views into text.
struct TypedNumber {
    double value = 0;  // 0 when no number begins the text
    std::string_view number, rest;
    bool Read() const { return !number.empty(); }
};
TypedNumber ReadTypedHeight(std::string_view text);

// The number a table cell holds, as the calculation reads it: blanks anywhere in the cell left
// out, then read as far as it is a number; 0 when none begins it.
double ReadCell(std::string_view cell);
