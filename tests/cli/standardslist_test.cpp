// A list of standards as spreadsheets save it, in either style, and the lines that give none.
#include "standardslist.h"

#include <gtest/gtest.h>

// Each case must give the same pair for the first standard, whichever cell separator and decimal
// mark it uses. Split at semicolons, 2,5;10 reads as 2.5 and 10; in the second case the comma is
// the separator and 2.5,10 gives the same.
TEST(StandardsList, EitherStyleAHeaderQuotesAndFilesBesideTheList) {
    const struct {
        const char* text;
        double c1, c2;
    } cases[] = {
        {"a.cdf;2,5;10\r\nb.cdf;5;0,5\r\n", 2.5, 10},            // a Russian spreadsheet
        {"a.cdf,2.5,10\nb.cdf,5,0.5\n", 2.5, 10},                // an English one
        {"Файл;C1;C2\na.cdf;2,5;10\n\nb.cdf;5;0,5\n", 2.5, 10},  // a header, a blank line
        {"\xEF\xBB\xBF\"a.cdf\"\t2.5\t10\nb.cdf\t5\t0.5\n", 2.5, 10},
        {"a.cdf;\"2,5\";10;первый ввод\nb.cdf;5;0,5;\n", 2.5, 10},  // a remark after them
    };
    for (const auto& c : cases) {
        const StandardsList l = ReadStandardsList(c.text, "/data", "list.csv");
        ASSERT_TRUE(l.Ok()) << c.text << l.error;
        // problems[0] is evaluated only when this check fails, so the empty vector is never
        // indexed.
        EXPECT_TRUE(l.problems.empty()) << c.text << l.problems[0];
        ASSERT_EQ(l.standards.size(), 2u) << c.text;
        EXPECT_EQ(l.standards[0].path, "/data/a.cdf");
        EXPECT_EQ(l.standards[0].c1, c.c1);
        EXPECT_EQ(l.standards[0].c2, c.c2);
        EXPECT_EQ(l.standards[1].c2, 0.5) << c.text;
    }
}

// A bad row becomes a problem and reading goes on to the rows after it. The quotes keep the
// semicolon of the second row inside the file name, so x lands in C1.
TEST(StandardsList, LinesThatGiveNoStandardAreNamed) {
    const StandardsList l = ReadStandardsList(
        "/runs/a.cdf;2;10\n\"смесь; вторая.cdf\";x;5\nc.cdf;5\n"
        "\xF1\xEC\xE5\xF1\xFC.cdf;3;3\n",  // Windows-1251
        "/data", "list.csv");
    ASSERT_EQ(l.standards.size(), 2u);
    // An absolute path stays as written; a bare name is joined to the folder passed in.
    EXPECT_EQ(l.standards[0].path, "/runs/a.cdf");
    EXPECT_EQ(l.standards[1].path, "/data/смесь.cdf");
    EXPECT_EQ(l.problems, (std::vector<std::string>{
                              "Строка 2 списка list.csv: C1 не число («x»).",
                              "Строка 3 списка list.csv: нужны файл, C1 и C2.",
                          }));
    EXPECT_FALSE(ReadStandardsList("", ".", "list.csv").Ok());
    // The text opens with the ZIP signature that xlsx workbooks carry.
    EXPECT_EQ(ReadStandardsList("PK\x03\x04...", ".", "list.xlsx").error,
              "Список стандартов не текстовый: list.xlsx. Откройте его в табличной программе и "
              "сохраните таблицу как CSV.");
}
