// Batches of samples as spreadsheets write them, through the real program.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "run_virdan.h"

namespace {
// A row with this message still gets its two concentrations, so it is a warning and not an error:
// 40 and 9 give 3.79 and 1.04 beside it, and the run still ends with code 0.
const std::string kOutside = "Отношение концентраций выходит за границы калибровки!";
}

// Each case goes through the real program and back as raw bytes, so separator, decimal mark,
// quoting, encoding and line ends of the answer are all checked against those of the input.
TEST(Batch, SpreadsheetStyles) {
    QTemporaryDir d;
    // The expected numbers fit H1 = 10·C1 + 2·C2 and H2 = C1 + 5·C2: heights 26 and 17 give 2 and
    // 3, and 2600 and 1700 give 200 and 300. A new case can be worked out by hand the same way.
    Put(d.path(), "exact.dbp", DataFile(kExact));
    // The answer to a Windows-1251 table must carry its messages in that encoding too, or one file
    // would mix two.
    const std::string outside1251 = Ansi(kOutside).str();
    struct {
        const char* name;
        std::string in, out;
        // The exit code is 1 as soon as one row has a height that can't be used, though the other
        // rows are still calculated; an empty input gives 0.
        int code;
    } cases[] = {
        {"Russian: semicolons, decimal commas, names, a header, a blank line, a bad row, CR LF",
         "Образец;H1;H2\r\nA;26;17\r\n\r\nB;40,0;9\r\nC;x;1\r\n",
         "Образец;H1;H2;C1;C2;Сообщение\r\nA;26;17;2,00;3,00;\r\n\r\nB;40,0;9;3,79;1,04;" +
             kOutside + "\r\nC;x;1;;;Ошибочная высота пика!\r\n",
         1},
        {"English: commas, decimal points, LF", "name,H1,H2\nA,26,17\nB,40.0,9\n",
         "name,H1,H2,C1,C2,Сообщение\nA,26,17,2.00,3.00,\nB,40.0,9,3.79,1.04," + kOutside + "\n",
         0},
        {"tabs, heights only, no header", "26.0\t17\n\n40\t9\n",
         "26.0\t17\t2.00\t3.00\t\n\n40\t9\t3.79\t1.04\t" + kOutside + "\n", 0},
        {"whole numbers with semicolons: decimal commas", "26;17", "26;17;2,00;3,00;", 0},
        {"Windows-1251 names get Windows-1251 messages", "\xC0;40;9\r\n\xC1;0;9\r\n",
         "\xC0;40;9;3,79;1,04;" + outside1251 + "\r\n\xC1;0;9;;;" +
             Ansi("Ошибочная высота пика!").str() + "\r\n",
         1},
        {"a quoted name holding the separator", "\"Смесь; 1\";26;17\n",
         "\"Смесь; 1\";26;17;2,00;3,00;\n", 0},
        {"a missing height", "A;26\n", "A;26;;;Ошибочная высота пика!\n", 1},
        {"small concentrations keep three significant digits", "0,021;0,0165\n",
         "0,021;0,0165;0,00150;0,00300;\n", 0},
        {"tabs: a decimal comma in H2 alone decides", "26\t17,0\n", "26\t17,0\t2,00\t3,00\t\n", 0},
        {"a quoted name with doubled quotes and the separator", "\"Смесь \"\"А; Б\"\"\";26;17\n",
         "\"Смесь \"\"А; Б\"\"\";26;17;2,00;3,00;\n", 0},
        {"a one-column heading over rows with semicolons", "Высоты\r\n26;17\r\n26;17\r\n",
         "Высоты;C1;C2;Сообщение\r\n26;17;2,00;3,00;\r\n26;17;2,00;3,00;\r\n", 0},
        {"digit groups: blank, no-break spaces, apostrophe, Windows-1251 no-break space",
         "A;2 600;1\xC2\xA0"
         "700,00\nB;2\xE2\x80\xAF"
         "600;1'700\nC;2\xA0"
         "600;1700\n",
         "A;2 600;1\xC2\xA0"
         "700,00;200,00;300,00;\nB;2\xE2\x80\xAF"
         "600;1'700;200,00;300,00;\n"
         "C;2\xA0"
         "600;1700;200,00;300,00;\n",
         0},
        {"a height is the whole cell",
         "A;26abc;17\nB;01.02.2024;17\nC;26,5,3;17\nD;26%;17\nE;2 60;17\nF;26 17;17\n",
         "A;26abc;17;;;Ошибочная высота пика!\nB;01.02.2024;17;;;Ошибочная высота пика!\n"
         "C;26,5,3;17;;;Ошибочная высота пика!\nD;26%;17;;;Ошибочная высота пика!\n"
         "E;2 60;17;;;Ошибочная высота пика!\nF;26 17;17;;;Ошибочная высота пика!\n",
         1},
        {"English: a semicolon in one name does not split the rows",
         "name,H1,H2\nСмесь; партия 3,26.0,17\nB,26,17\n",
         "name,H1,H2,C1,C2,Сообщение\nСмесь; партия 3,26.0,17,2.00,3.00,\nB,26,17,2.00,3.00,\n", 0},
        {"commas with quoted decimal commas: quoted results with commas",
         "\"26,0\",\"17,0\"\r\n\"x\",17\r\n",
         "\"26,0\",\"17,0\",\"2,00\",\"3,00\",\r\n\"x\",17,,,Ошибочная высота пика!\r\n", 1},
        {"a header names the heights: swapped", "Проба;H2;H1\nA;17;26\n",
         "Проба;H2;H1;C1;C2;Сообщение\nA;17;26;2,00;3,00;\n", 0},
        {"a header names the heights: after a date, Cyrillic, lower case",
         "Проба;Дата;н1;Н2\nB;01.02.2024;26;17\n",
         "Проба;Дата;н1;Н2;C1;C2;Сообщение\nB;01.02.2024;26;17;2,00;3,00;\n", 0},
        {"a byte order mark before a header", "\xEF\xBB\xBFH1;H2\r\n26;17\r\n",
         "\xEF\xBB\xBFH1;H2;C1;C2;Сообщение\r\n26;17;2,00;3,00;\r\n", 0},
        {"nothing", "", "", 0},
    };
    for (auto& c : cases) {
        // The name "-" takes the table from standard input, and without --output the results come
        // back on standard output.
        Ran r = RunVirdan(d.path(), {"--batch", "-", "--table", "exact.dbp"}, c.in);
        SCOPED_TRACE(c.name);
        // The whole output is compared, so a blank line, a byte order mark or a last row without a
        // line end must come back as it was.
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.code, c.code) << r.err;
        // A bad row is reported in its own message column only; standard error stays empty even
        // when the code is 1.
        EXPECT_EQ(r.err, "");
    }
}

TEST(Batch, FilesInAndOutAndWhatFails) {
    QTemporaryDir d;
    Put(d.path(), "exact.dbp", DataFile(kExact));
    Put(d.path(), "one.dbp", DataFile({"1 10 2 5"}));
    Put(d.path(), "samples.csv", "A;26;17\r\n");
    // The row gives the same 2 and 3 here as in the runs without --method.
    Ran r = RunVirdan(d.path(), {"--batch", "samples.csv", "--table", "exact.dbp", "--output",
                                 "results.csv", "--method", "broken"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    // The input has no heading, so none is added, and its CR LF is kept.
    EXPECT_EQ(Get(d.path(), "results.csv"), "A;26;17;2,00;3,00;\r\n");

    r = RunVirdan(d.path(), {"--batch", "samples.csv", "--table", "one.dbp"});
    EXPECT_EQ(r.code, 1);
    // A calibration that fails stops the whole batch: its text goes to standard error, and no row
    // is written, not even with empty results.
    EXPECT_EQ(r.err, "Слишком мало данных для калибровки!\n");
    EXPECT_EQ(r.out, "");

    r = RunVirdan(d.path(), {"--batch", "missing.csv", "--table", "exact.dbp"});
    // Trouble with a file gives 2, which a caller can tell from the 1 of a bad row or calibration.
    EXPECT_EQ(r.code, 2);

    // A calibration that ends in a floating-point error refuses the batch with its text.
    Put(d.path(), "zero.dbp", DataFile({"2 22 1 7", "1 12 1 6", "1 0 4 20"}));
    r = RunVirdan(d.path(), {"--batch", "samples.csv", "--table", "zero.dbp"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Floating point division by zero\n");
    EXPECT_EQ(r.out, "");

    // Workbooks and other binary files are refused before anything is written.
    const struct {
        const char* name;
        // Bytes with zeros inside need their length given, or the string would end at the first
        // zero. The last literal is split because "\0" followed by a digit would be read as one
        // octal escape.
        std::string bytes;
    } binaries[] = {{"samples.xlsx", std::string("PK\x03\x04\x14\0\x06\0", 8)},
                    {"samples.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"},
                    {"samples.txt", std::string("2\0"
                                                "6\0;\0"
                                                "1\0"
                                                "7\0",
                                                10)}};
    for (const auto& b : binaries) {
        Put(d.path(), b.name, b.bytes);
        r = RunVirdan(d.path(), {"--batch", b.name, "--table", "exact.dbp", "--output", "out.csv"});
        EXPECT_EQ(r.code, 2) << b.name;
        EXPECT_NE(r.err.find(b.name), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("сохраните таблицу как CSV"), std::string::npos) << r.err;
        // The directory is shared by all three cases, so a results file left by one would also
        // fail the next.
        EXPECT_FALSE(QFileInfo::exists(d.path() + "/out.csv"));
    }
    // This input and calibration already worked above, so only the missing output directory can
    // make the run fail.
    r = RunVirdan(d.path(), {"--batch", "samples.csv", "--table", "exact.dbp", "--output",
                             "no/such/dir.csv"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("Не удалось записать результаты"), std::string::npos);
}
