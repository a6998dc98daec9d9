// AnsiString: the byte string of Windows-1251 text that crosses into controls, dialogs and
// file names, and the conversions between Windows-1251 and Unicode.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class AnsiString {
  public:
    AnsiString() = default;
    AnsiString(const char* s) : s_(s ? s : "") {}  // NOLINT: texts convert freely, as in C
    AnsiString(std::string s) : s_(std::move(s)) {}
    AnsiString(const char* s, std::size_t n) : s_(s, n) {}

    const char* c_str() const { return s_.c_str(); }
    int Length() const { return static_cast<int>(s_.size()); }
    bool IsEmpty() const { return s_.empty(); }
    const std::string& str() const { return s_; }

    AnsiString& operator+=(const AnsiString& o) {
        s_ += o.s_;
        return *this;
    }
    friend AnsiString operator+(AnsiString a, const AnsiString& b) { return a += b; }
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.s_ == b.s_; }

  private:
    std::string s_;
};

// Turns a UTF-8 text (a source literal) into Windows-1251 bytes. Characters that
// Windows-1251 lacks become '?'.
AnsiString Ansi(std::string_view utf8);

// Windows-1251 bytes to UTF-8, and one Unicode code point to its Windows-1251 byte
// (-1 when the code page has none).
std::string Utf8FromAnsi(std::string_view ansi);
// True when the bytes are well-formed UTF-8 (plain ASCII is).
bool ValidUtf8(std::string_view s);
int AnsiFromCodePoint(char32_t cp);
char32_t CodePointFromAnsi(unsigned char b);
