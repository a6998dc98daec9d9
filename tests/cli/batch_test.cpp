// Batches of samples as spreadsheets write them, through the real program.
#include <gtest/gtest.h>

#include "run_virdan.h"

namespace {
const std::string kOutside = "Отношение концентраций выходит за границы калибровки!";
}

TEST(Batch, SpreadsheetStyles) {
    QTemporaryDir d;
    Put(d.path(), "exact.dbp", DataFile(kExact));
    const std::string outside1251 = Ansi(kOutside).str();
    struct {
        const char* name;
        std::string in, out;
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
        {"nothing", "", "", 0},
    };
    for (auto& c : cases) {
        Ran r = RunVirdan(d.path(), {"--batch", "-", "--table", "exact.dbp"}, c.in);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_EQ(r.err, "");
    }
}

TEST(Batch, FilesInAndOutAndWhatFails) {
    QTemporaryDir d;
    Put(d.path(), "exact.dbp", DataFile(kExact));
    Put(d.path(), "one.dbp", DataFile({"1 10 2 5"}));
    Put(d.path(), "samples.csv", "A;26;17\r\n");
    Ran r = RunVirdan(d.path(), {"--batch", "samples.csv", "--table", "exact.dbp", "--output",
                                 "results.csv", "--method", "broken"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Get(d.path(), "results.csv"), "A;26;17;2,00;3,00;\r\n");

    r = RunVirdan(d.path(), {"--batch", "samples.csv", "--table", "one.dbp"});
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "Слишком мало данных для калибровки!\n");
    EXPECT_EQ(r.out, "");

    r = RunVirdan(d.path(), {"--batch", "missing.csv", "--table", "exact.dbp"});
    EXPECT_EQ(r.code, 2);
    r = RunVirdan(d.path(), {"--batch", "samples.csv", "--table", "exact.dbp", "--output",
                             "no/such/dir.csv"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("Не удалось записать результаты"), std::string::npos);
}
