/*
 * Checks the text helpers on single-byte strings: blanks, character sets, field splitting, case,
 * bounded copying, paths and CSV quoting. Many of them edit a caller's buffer in place, so the
 * cases hand them writable copies and compare what stands before the terminating zero. Bytes above
 * 127 appear throughout because a plain char may be signed, which changes comparisons and
 * delimiter values.
 */
#include "strutil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "shown.h"

namespace {
std::string Apply(void (*f)(char*), std::string s) {
    std::string buf = s;
    f(buf.data());
    // Going through c_str() cuts the result at the first zero; buf itself keeps its old length and
    // would compare unequal after f shortens the text.
    return buf.c_str();
}
}  // namespace

TEST(Blanks, SqueezeAndDelete) {
    struct {
        const char* in;
        const char* squeezed;
        const char* deleted;
    } cases[] = {
        {"  a   b  ", "a b", "ab"},
        {"   ", "", ""},
        {"", "", ""},
        {"a", "a", "a"},
        {" a\tb ", "a\tb", "a\tb"},
        {"1 000", "1 000", "1000"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(Apply(SqueezeSpaces, c.in), c.squeezed) << '"' << c.in << '"';
        EXPECT_EQ(Apply(DelSpaces, c.in), c.deleted) << '"' << c.in << '"';
    }
}

// The zero that ends the set string is not one of its characters, unlike in strchr, which would
// find it.
TEST(Sets, ZeroIsNeverAMember) {
    EXPECT_EQ(InSet("ab", 0), 0);
    EXPECT_EQ(CharAllowed("ab", 0), 0);
    EXPECT_EQ(CharAllowed("ab", 'b'), 1);
    EXPECT_EQ(InSet("ab", 'b'), 1);
    EXPECT_EQ(InSet("\xE0", '\xE0'), 1);
}

TEST(Fields, CutFieldKeepsEmptyFieldsBetweenDelimiters) {
    // The literal is split because a hex escape takes in all hex digits that follow, and 'c' is
    // one.
    char text[] =
        "a||b\xE0"
        "c";
    char out[16];
    std::string got;
    // Each field tells how it ended: its delimiter, as a signed character, or 0 at the end.
    int delim = 7;
    std::vector<int> ends;
    // CutField takes each field off the front of text, so the same array is passed again until
    // nothing is left.
    while (CutField(text, out, "|\xE0", &delim)) {
        got += std::string("[") + out + "]";
        ends.push_back(delim);
    }
    EXPECT_EQ(got, "[a][][b][c]");
    EXPECT_EQ(ends, (std::vector<int>{'|', '|', -32, 0}));
}

// A delimiter at the end opens no further field, so "a|" counts 1. With room for three, "a|b|c|d"
// gives 3 and the fourth field is dropped, not joined to the third.
TEST(Fields, SplitFieldsCounts) {
    struct {
        const char* text;
        int count;
    } cases[] = {{"Да|Нет", 2}, {"Ok", 1}, {"", 0}, {"a|", 1}, {"a|b|c|d", 3}};
    for (auto& c : cases) {
        AnsiString f[3] = {"x", "x", "x"};
        EXPECT_EQ(SplitFields(c.text, f, 3, "|"), c.count) << c.text;
        if (c.count < 3) {
            EXPECT_EQ(f[c.count].str(), "x") << "elements past the count stay";
        }
    }
    AnsiString f[3];
    SplitFields("a|b|c|d", f, 3, "|");
    EXPECT_EQ(f[2].str(), "c");
}

TEST(Fields, SplitFieldsLooksAtTheFirst512CharactersOnly) {
    // The delimiter stands at index 512, just beyond the part that is searched.
    std::string text(512, 'x');
    text += "|tail";
    AnsiString f[2];
    EXPECT_EQ(SplitFields(text.c_str(), f, 2, "|"), 1);
    EXPECT_EQ(f[0].Length(), 512);
}

TEST(UpperCase, LatinAndRussianAToYaOnly) {
    std::string all;
    // Zero is left out since it would end the string, so byte b sits at index b - 1.
    for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
    std::string up = Apply(UpStr, all);
    for (int b = 1; b < 256; ++b) {
        int want = b;
        if (b >= 'a' && b <= 'z') want = b - 32;
        if (b >= 0xE0) want = b - 32;
        EXPECT_EQ(static_cast<unsigned char>(up[b - 1]), want) << b;
    }
    EXPECT_EQ(UpChar(0xB8), 0xB8);  // ё stays
}

TEST(CopyN, BoundsAndTermination) {
    char dst[8];
    std::memset(dst, 'z', sizeof dst);
    // Even n = 0 writes a terminator, so the destination needs n + 1 bytes.
    EXPECT_STREQ(CopyN(dst, "abc", 0), "");
    EXPECT_STREQ(CopyN(dst, "abc", 6), "abc");
    EXPECT_EQ(dst[5], 0);  // the rest of the n bytes is zero-filled
    EXPECT_STREQ(CopyN(dst, "abcdefgh", 5), "abcde");
}

TEST(Edits, DelCharsAndReplChar) {
    char a[] = "1,5;2";
    DelChars(a, ";");
    EXPECT_STREQ(a, "1,52");
    ReplChar(a, ',', '.');
    EXPECT_STREQ(a, "1.52");
}

TEST(NewText, FirstByteZero) {
    char* t = NewText(512);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], 0);
    // The text comes from the malloc family and belongs to the caller, so it is released with
    // free, not delete.
    std::free(t);
}

// The directory keeps its closing separator and the extension its dot. The last dot divides the
// name, so a.b.dbp gives "a.b" and ".dbp", while a final ".." belongs to the directory.
TEST(Paths, SplitAndShortName) {
    struct {
        const char* path;
        const char* drive;
        const char* dir;
        const char* name;
        const char* ext;
    } cases[] = {
        {"default.dbp", "", "", "default", ".dbp"},
        {"C:\\lab\\data\\mix.dbp", "C:", "\\lab\\data\\", "mix", ".dbp"},
        {"/home/lab/a.b.dbp", "", "/home/lab/", "a.b", ".dbp"},
        {"/home/lab/noext", "", "/home/lab/", "noext", ""},
        {"/home/lab/..", "", "/home/lab/..", "", ""},
        {"", "", "", "", ""},
    };
    for (auto& c : cases) {
        FileOut f = SplitPath(c.path);
        EXPECT_EQ(f.drive.str(), c.drive) << c.path;
        EXPECT_EQ(f.dir.str(), c.dir) << c.path;
        EXPECT_EQ(f.name.str(), c.name) << c.path;
        EXPECT_EQ(f.ext.str(), c.ext) << c.path;
    }
    EXPECT_EQ(ShortName("C:\\lab\\mix.dbp").str(), "mix.dbp");
    EXPECT_EQ(ShortName("default.dbp").str(), "default.dbp");
}

TEST(Shown, CsvFieldQuotedOnlyWhenItMustBe) {
    // The separator forces the outer quotes and each inner quote is doubled; a comma needs none
    // while the separator is a semicolon.
    EXPECT_EQ(CsvField("a;b \"c\"", ';'), "\"a;b \"\"c\"\"\"");
    EXPECT_EQ(CsvField("a,b", ';'), "a,b");
}
