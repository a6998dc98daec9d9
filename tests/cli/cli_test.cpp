// One calculation from the command line: the window's digits and texts, the exit codes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "run_virdan.h"

namespace {
struct Dir {
    QTemporaryDir tmp;
    QString p() const { return tmp.path(); }
};
}  // namespace

TEST(Calc, WorkedExamplesInBothModels) {
    Dir d;
    Put(d.p(), "exact.dbp", DataFile(kExact));
    Put(d.p(), "skewed.dbp", DataFile(kSkewed));
    const std::string outside = "Отношение концентраций выходит за границы калибровки!\n";
    struct {
        const char *table, *method, *h1, *h2, *out;
        std::string err;
    } cases[] = {
        {"exact.dbp", "straight", "26", "17", "C1 = 2.00\nC2 = 3.00\n", ""},
        {"exact.dbp", "broken", "26", "17", "C1 = 2.00\nC2 = 3.00\n", ""},
        {"exact.dbp", "straight", "40", "9", "C1 = 3.79\nC2 = 1.04\n", outside},
        {"exact.dbp", "broken", "40,0", "9.0", "C1 = 3.79\nC2 = 1.04\n", outside},
        {"skewed.dbp", "straight", "26", "17", "C1 = 1.96\nC2 = 3.01\n", ""},
        {"skewed.dbp", "broken", "26", "17", "C1 = 2.00\nC2 = 3.00\n", ""},
    };
    for (auto& c : cases) {
        Ran r = RunVirdan(d.p(), {"--calc", c.h1, c.h2, "--table", c.table, "--method", c.method});
        SCOPED_TRACE(std::string(c.table) + " " + c.method + " " + c.h1);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

TEST(Calc, RefusalsAndUsageErrors) {
    Dir d;
    Put(d.p(), "exact.dbp", DataFile(kExact));
    Put(d.p(), "one.dbp", DataFile({"1 10 2 5"}));
    Put(d.p(), "equal.dbp", DataFile({"1 10 2 5", "1 12 2 7"}));
    Put(d.p(), "zero.dbp", DataFile({"2 22 1 7", "1 12 1 6", "1 0 4 20"}));
    struct {
        QStringList args;
        int code;
        std::string err;  // the first line, or its start
    } cases[] = {
        {{"--calc", "26", "17", "--table", "one.dbp"}, 1, "Слишком мало данных для калибровки!"},
        {{"--calc", "26", "17", "--table", "equal.dbp"}, 1, "Ошибки в калибровке!"},
        {{"--calc", "0", "17", "--table", "exact.dbp"}, 1, "Ошибочная высота пика!"},
        {{"--calc", "26", "1e999", "--table", "exact.dbp"}, 1, "Ошибочная высота пика!"},
        {{"--calc", "26", "17", "--table", "zero.dbp"}, 1, "Floating point division by zero"},
        {{"--calc", "26", "17", "--table", "missing.dbp"}, 2, "Не удалось прочитать файл данных"},
        {{"--calc", "26", "17"}, 2, "Не удалось прочитать файл данных: default.dbp"},
        {{"--calc", "26"}, 2, "--calc ждет две высоты пиков"},
        {{"--calc", "26", "17", "--method", "curved"}, 2, "Неизвестный метод расчета"},
        {{"--frobnicate"}, 2, "Неизвестный параметр"},
        {{"--table", "exact.dbp"}, 2, "--table, --method и --output относятся"},
        {{"a.dbp", "b.dbp"}, 2, "Окну можно передать только один файл данных"},
    };
    for (auto& c : cases) {
        Ran r = RunVirdan(d.p(), c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    }
}

TEST(Calc, TheDefaultTableIsTheWindowsAndTheSettingsStayUntouched) {
    Dir d;
    Put(d.p(), "mine.dbp", DataFile(kSkewed));
    Put(d.p(), "virdn.ini", "mine.dbp");
    Ran r = RunVirdan(d.p(), {"--calc", "26", "17"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "C1 = 1.96\nC2 = 3.01\n");
    EXPECT_EQ(Get(d.p(), "virdn.ini"), "mine.dbp");
    Dir empty;
    Put(empty.p(), "default.dbp", DataFile(kExact));
    r = RunVirdan(empty.p(), {"--calc", "26", "17", "--method", "broken"});
    EXPECT_EQ(r.out, "C1 = 2.00\nC2 = 3.00\n");
    EXPECT_FALSE(QFile::exists(empty.p() + "/virdn.ini"));
}

// Tables brought from elsewhere: read as the window reads them, and what was left out said.
TEST(Calc, TablesFromOtherPrograms) {
    Dir d;
    std::vector<std::string> twelve = kSkewed;
    for (int i = 0; i < 8; ++i) twelve.push_back("1 10");  // incomplete: left out anyway
    Put(d.p(), "utf8.dbp", "[Данные virdn]\n2 22 1 7\n1 12 1 6\n1 14 2 11\n1 17 3 16\n");
    Put(d.p(), "twelve.dbp", DataFile(twelve));
    Put(d.p(), "note.txt", "Список реактивов\n2 22 1 7\n");
    struct {
        QStringList args;
        int code;
        std::string out, err;
    } cases[] = {
        {{"--calc", "26", "17", "--table", "utf8.dbp"}, 0, "C1 = 1.96\nC2 = 3.01\n", ""},
        {{"--calc", "26", "17", "--table", "twelve.dbp"},
         0,
         "C1 = 1.96\nC2 = 3.01\n",
         "В таблице 10 строк: строки 11–12 файла не загружены.\n"},
        {{"--batch", "-", "--table", "twelve.dbp"},
         0,
         "26;17;1,96;3,01;\n",
         "В таблице 10 строк: строки 11–12 файла не загружены.\n"},
        {{"--calc", "26", "17", "--table", "note.txt"},
         2,
         "",
         "Файл note.txt не является файлом данных программы: он не загружен.\n"},
    };
    for (auto& c : cases) {
        Ran r = RunVirdan(d.p(), c.args, "26;17\n");
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }

    // A settings file from Windows names its table by a Windows path, with backslashes or, as
    // some Windows programs write it, forward slashes.
    Put(d.p(), "Смесь.dbp", DataFile(kSkewed));
    for (const std::string path : {"C:\\Lab\\Virdan\\Смесь.dbp", "C:/Lab/Virdan/Смесь.dbp"}) {
        SCOPED_TRACE(path);
        Put(d.p(), "virdn.ini", Ansi(path.c_str()).str());
        Ran r = RunVirdan(d.p(), {"--calc", "26", "17"});
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, "C1 = 1.96\nC2 = 3.01\n");
        EXPECT_EQ(r.err,
                  "Путь " + path +
                      " из virdn.ini здесь не найден: взят файл Смесь.dbp в текущей папке.\n");
        EXPECT_EQ(Get(d.p(), "virdn.ini"), Ansi(path.c_str()).str());
    }
}

// The command line writes only what it is asked to: no settings of the window's, no plot's
// place, nothing in the user's configuration.
TEST(Calc, WritesNoSettingsOfAnyKind) {
    Dir d, home;
    Put(d.p(), "t.dbp", DataFile(kSkewed));
    Put(d.p(), "s.csv", "A;26;17\n");
    const QStringList env = {"HOME=" + home.p(), "XDG_CONFIG_HOME=" + home.p() + "/config"};
    Ran r =
        RunVirdan(d.p(), {"--calc", "26", "17", "--table", "t.dbp", "--report", "r.pdf"}, {}, env);
    EXPECT_EQ(r.code, 0) << r.err;
    r = RunVirdan(d.p(), {"--batch", "s.csv", "--table", "t.dbp", "--output", "o.csv"}, {}, env);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(
        QDir(home.p()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    EXPECT_EQ(QDir(d.p()).entryList(QDir::Files).join(' ').toStdString(),
              "o.csv r.pdf s.csv t.dbp");
}

// Without a display the window says so in the user's language, and no core is dumped.
TEST(Calc, TheWindowWithoutADisplay) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile(kSkewed));
    for (const QStringList& args : {QStringList{"t.dbp"}, QStringList{}}) {
        Ran r = RunVirdan(d.p(), args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err,
                  "Вирдан: нет дисплея для окна программы. Запустите ее в графическом сеансе или "
                  "так: xvfb-run virdan\n");
    }
}

TEST(Calc, HelpAndVersion) {
    Dir d;
    Ran r = RunVirdan(d.p(), {"--version"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "Вирдан ver.1.2\n");
    r = RunVirdan(d.p(), {"--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* text : {"--calc", "--batch", "--table", "--method", "--output", "Параметры"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
    // The fit as it is: each peak of the group its own shape, not one shape for both.
    std::string help = r.out;
    std::replace(help.begin(), help.end(), '\n', ' ');
    help = QString::fromStdString(help).simplified().toStdString();
    EXPECT_NE(help.find("у каждого пика своя форма"), std::string::npos) << help;
    EXPECT_EQ(help.find("одной формы"), std::string::npos) << help;
}

namespace {
std::string PdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    p.waitForFinished(30000);
    return p.readAllStandardOutput().toStdString();
}
}  // namespace

namespace {
// The page's text with its lines run together: a long line the page wraps reads as one.
std::string Flowed(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}
}  // namespace

TEST(Calc, AReportHoldsEveryItemOfTheCalculation) {
    Dir d;
    Put(d.p(), "skewed.dbp", DataFile(kSkewed));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    Ran r = RunVirdan(d.p(), {"--calc", "26", "17", "--table", "skewed.dbp", "--report", "r.pdf"});
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string text = PdfText(d.p() + "/r.pdf");
    // The moment of the report, to the second.
    const QRegularExpressionMatch when =
        QRegularExpression("Дата и время: (\\S+ \\S+)").match(QString::fromStdString(text));
    ASSERT_TRUE(when.hasMatch()) << text;
    const QDateTime stamp = QDateTime::fromString(when.captured(1), "dd.MM.yyyy HH:mm:ss");
    EXPECT_TRUE(stamp.isValid()) << when.captured(1).toStdString();
    EXPECT_TRUE(stamp >= before.addMSecs(-before.time().msec()) && stamp <= after)
        << when.captured(1).toStdString();
    // Each line with its own largest deviation: the first bends, the second is exact.
    const std::size_t dev1 = text.find("наибольшее отклонение 2,8 %"),
                      dev2 = text.find("наибольшее отклонение 0,0 %");
    EXPECT_NE(dev1, std::string::npos);
    EXPECT_NE(dev2, std::string::npos);
    EXPECT_LT(dev1, dev2);
    for (std::string item :
         {std::string("Вирдан ver.1.2"), std::string("Дата и время: "),
          "Файл данных: " + QFileInfo(d.p() + "/skewed.dbp").absoluteFilePath().toStdString(),
          std::string("Метод расчета: Прямая линия"),
          std::string("наклон 2,3729, свободный член 9,6441"),
          std::string("наибольшее отклонение 2,8 %"),
          std::string("наклон 1,0000, свободный член 5,0000"), std::string("от 0,5000 до 3,0000"),
          std::string("H1 = 26; H2 = 17"), std::string("C1 = 1,96 ± 0,35; C2 = 3,01 ± 0,071"),
          std::string("± — расширенная неопределенность (95 %): прямая линия, n = 4 точки, t = "
                      "4,30, m = 1 ввод пробы"),
          std::string("C2/C1"), std::string("H2/C2")})
        EXPECT_NE(Flowed(text).find(item), std::string::npos) << item << "\n" << text;
    for (const char* row : {"2 +22 +1 +7", "1 +12 +1 +6", "1 +14 +2 +11", "1 +17 +3 +16"})
        EXPECT_TRUE(QString::fromStdString(text).contains(QRegularExpression(row))) << row;

    r = RunVirdan(d.p(), {"--calc", "40", "9", "--table", "skewed.dbp", "--method", "broken",
                          "--report", "out.pdf"});
    ASSERT_EQ(r.code, 0);
    const std::string outside = PdfText(d.p() + "/out.pdf");
    EXPECT_NE(outside.find("Метод расчета: Ломаная линия"), std::string::npos);
    EXPECT_NE(outside.find("Отношение концентраций выходит за границы калибровки!"),
              std::string::npos);

    r = RunVirdan(d.p(),
                  {"--calc", "26", "17", "--table", "skewed.dbp", "--report", "no/dir/r.pdf"});
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("Не удалось записать отчет: no/dir/r.pdf"), std::string::npos) << r.err;
}

namespace {
struct Word {
    double x0, y0, x1, y1;
    std::string text;
};
// The words of a PDF's first page with their boxes, in points.
std::vector<Word> PdfWords(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});  // the first page
    p.waitForFinished(30000);
    static const QRegularExpression word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
        "yMax=\"([0-9.]+)\">(.*)</word>");
    std::vector<Word> words;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (const auto m = word.match(line); m.hasMatch())
            words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(),
                             m.captured(3).toDouble(), m.captured(4).toDouble(),
                             m.captured(5).toStdString()});
    return words;
}
}  // namespace

// A page a lab can file: a long path kept on the page, ten rows aligned on their decimal
// marks, the sample's name, and no text smaller than 8 points.
TEST(Calc, AReportPageWithALongPathAndTenRows) {
    Dir d;
    const QString folder = d.p() + "/Лаборатория_хроматографии/Калибровки_по_смесям_бензола_и_" +
                           "толуола_2026/очень_длинное_название_папки_проекта";
    QDir().mkpath(folder);
    Put(folder, "Смесь.dbp",
        DataFile({"2 22 1 7", "1 12 1 6", "1 14 2 11", "1 17 3 16", "1,5 16,25 2,5 14,9",
                  "0,5 6,5 1 5,5", "3 32 1 8", "10 104 2 20", "1 13 1,5 8,5", "2,25 25,1 4 22,3"}));
    Ran r = RunVirdan(d.p(), {"--calc", "26", "17", "--table", folder + "/Смесь.dbp", "--report",
                              "r.pdf", "--sample", "Проба №17"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string text = PdfText(d.p() + "/r.pdf");
    EXPECT_NE(text.find("Образец: Проба №17"), std::string::npos) << text;
    for (const char* part :
         {"Лаборатория_хроматографии", "Калибровки_по_смесям_бензола_и_толуола_2026",
          "очень_длинное_название_папки_проекта/Смесь.dbp"})
        EXPECT_NE(text.find(part), std::string::npos) << part;

    const std::vector<Word> words = PdfWords(d.p() + "/r.pdf");
    ASSERT_FALSE(words.empty());
    const double a4Width = 595.3, margin = 15 / 25.4 * 72;
    std::map<long, std::vector<Word>> lines;  // by their baseline
    for (const Word& w : words) {
        EXPECT_LE(w.x1, a4Width - margin + 0.5) << w.text;
        EXPECT_GE(w.y1 - w.y0, 8 * 1.15) << w.text;  // a box is about 1.17 times the size
        lines[std::lround(w.y1)].push_back(w);
    }
    // The table's rows: a row number, then C1, H1, C2, H2. Whole numbers end at their
    // column's decimal mark, so they end together.
    std::map<int, std::vector<double>> ends;  // column: right edges of its whole numbers
    int rows = 0;
    for (auto& [y, line] : lines) {
        if (line.size() != 5 || line[0].text != std::to_string(rows + 1)) continue;
        ++rows;
        for (int c = 1; c < 5; ++c)
            if (line[c].text.find(',') == std::string::npos) ends[c].push_back(line[c].x1);
    }
    EXPECT_EQ(rows, 10);
    for (auto& [c, xs] : ends) {
        ASSERT_GE(xs.size(), 2u);
        EXPECT_NEAR(*std::min_element(xs.begin(), xs.end()),
                    *std::max_element(xs.begin(), xs.end()), 0.5)
            << "column " << c;
    }
}

// The command line as someone who has not read its source would type it.
TEST(Calc, AsAUserTypesIt) {
    Dir d;
    Put(d.p(), "skewed.dbp", DataFile(kSkewed));
    struct {
        QStringList args;
        int code;
        std::string out, err;  // the start of standard error
    } cases[] = {
        {{"--calc", "-5", "17", "--table", "skewed.dbp"},
         0,
         "C1 = -1.43\nC2 = 3.69\n",
         "Отношение концентраций"},
        {{"--calc", "26", "17", "--table", "skewed.dbp", "--method", "ломаная"},
         0,
         "C1 = 2.00\nC2 = 3.00\n",
         ""},
        {{"--calc", "26", "17", "--table", "skewed.dbp", "--method", "прямая"},
         0,
         "C1 = 1.96\nC2 = 3.01\n",
         ""},
        {{"26", "17"}, 2, "", "Окну можно передать только один файл данных\nИспользование:"},
        // What of a height was not read is named for its own field, on standard error.
        {{"--calc", "26", "17.0.5", "--table", "skewed.dbp"},
         0,
         "C1 = 1.96\nC2 = 3.01\n",
         "H2: прочитано 17.0, «.5» не учтено.\n"},
        {{"--calc", "26e", "17", "--table", "skewed.dbp"},
         0,
         "C1 = 1.96\nC2 = 3.01\n",
         "H1: прочитано 26, «e» не учтено.\n"},
    };
    for (auto& c : cases) {
        Ran r = RunVirdan(d.p(), c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err) << r.err;
    }
    Ran r = RunVirdan(d.p(), {"26", "17"});
    EXPECT_NE(r.err.find("virdan --calc H1 H2"), std::string::npos) << r.err;
    r = RunVirdan(d.p(), {"--help"});
    for (const char* text :
         {"virdan --calc H1 H2", "по двум высотам пиков H1 и H2", "ломаная", "--sample"})
        EXPECT_NE(r.out.find(text), std::string::npos) << text;
}

// Results with their expanded uncertainty; without the option the output is what it was.
TEST(Calc, WithUncertainty) {
    Dir d;
    Put(d.p(), "six.dbp",
        DataFile({"20 41.83 5 11.45", "20 42.78 10 19.13", "10 23.07 10 16.90", "10 25.77 20 32.06",
                  "5 16.10 20 30.75", "15 34.43 15 25.63"}));
    Put(d.p(), "skewed.dbp", DataFile(kSkewed));
    Put(d.p(), "two.dbp", DataFile({"2 22 1 7", "1 14 2 11"}));
    struct {
        QStringList args;
        std::string out, err;
    } cases[] = {
        {{"--calc", "30", "25", "--table", "six.dbp", "--uncertainty"},
         "C1 = 12.75 ± 0.36\nC2 = 14.98 ± 0.38\n",
         ""},
        {{"--calc", "30", "25", "--table", "six.dbp", "--uncertainty", "--replicates", "3"},
         "C1 = 12.75 ± 0.24\nC2 = 14.98 ± 0.26\n",
         ""},
        {{"--calc", "26", "17", "--table", "skewed.dbp", "--uncertainty"},
         "C1 = 1.96 ± 0.35\nC2 = 3.01 ± 0.071\n",
         ""},
        {{"--calc", "26", "17", "--table", "skewed.dbp", "--uncertainty", "--method", "broken"},
         "C1 = 2.00 ± 0.38\nC2 = 3.00 ± 0.076\n",
         ""},
        {{"--calc", "26", "17", "--table", "two.dbp", "--uncertainty"},
         "C1 = 2.00 ± ?\nC2 = 3.00 ± ?\n",
         "Неопределенность не оценить: по двум точкам разброс не оценить: нужны хотя бы три\n"},
    };
    for (auto& c : cases) {
        Ran r = RunVirdan(d.p(), c.args);
        SCOPED_TRACE(c.args.join(' ').toStdString());
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
    Ran r = RunVirdan(d.p(), {"--batch", "-", "--table", "skewed.dbp", "--uncertainty"},
                      "Образец;H1;H2\nA;26;17\nB;40;9\nC;x;1\n");
    EXPECT_EQ(r.out,
              "Образец;H1;H2;C1;C2;Сообщение;U(C1);U(C2)\nA;26;17;1,96;3,01;;0,35;0,071\n"
              "B;40;9;3,90;1,02;Отношение концентраций выходит за границы калибровки!;0,83;0,17\n"
              "C;x;1;;;Ошибочная высота пика!;;\n");
    r = RunVirdan(d.p(), {"--batch", "-", "--table", "skewed.dbp"}, "A;26;17\n");
    EXPECT_EQ(r.out, "A;26;17;1,96;3,01;\n");
    r = RunVirdan(d.p(), {"--calc", "26", "17", "--table", "skewed.dbp", "--replicates", "0",
                          "--uncertainty"});
    EXPECT_EQ(r.code, 2);
}

// A row marked "#" in the data file is left out on the command line as in the window: the
// output is that of the file without the row, for one calculation, the report's numbers and
// a batch.
TEST(Calc, RowsLeftOutInTheFile) {
    Dir d;
    Put(d.p(), "marked.dbp",
        DataFile({"2 22 1 7", "1 12 1 6", "1 14 2 11 #", "1 17 3 16", "2 26,5 3 16,8"}));
    Put(d.p(), "deleted.dbp", DataFile({"2 22 1 7", "1 12 1 6", "1 17 3 16", "2 26,5 3 16,8"}));
    Put(d.p(), "whole.dbp",
        DataFile({"2 22 1 7", "1 12 1 6", "1 14 2 11", "1 17 3 16", "2 26,5 3 16,8"}));
    Put(d.p(), "samples.csv", "H1;H2\n26;17\n40;9\n22;7\n");
    for (const char* method : {"straight", "broken"}) {
        SCOPED_TRACE(method);
        std::map<std::string, Ran> runs;
        for (const char* table : {"marked.dbp", "deleted.dbp"}) {
            runs[std::string("calc ") + table] = RunVirdan(
                d.p(),
                {"--calc", "26", "17", "--table", table, "--method", method, "--uncertainty"});
            runs[std::string("batch ") + table] = RunVirdan(
                d.p(),
                {"--batch", "samples.csv", "--table", table, "--method", method, "--uncertainty"});
        }
        for (const char* what : {"calc ", "batch "}) {
            const Ran &marked = runs[std::string(what) + "marked.dbp"],
                      &deleted = runs[std::string(what) + "deleted.dbp"];
            EXPECT_EQ(marked.code, 0) << what << marked.err;
            EXPECT_EQ(marked.code, deleted.code) << what;
            EXPECT_EQ(marked.out, deleted.out) << what;
            EXPECT_EQ(marked.err, deleted.err) << what;
        }
        // And the row does count when it is not marked.
        EXPECT_NE(
            RunVirdan(d.p(), {"--calc", "26", "17", "--table", "deleted.dbp", "--method", method})
                .out,
            RunVirdan(d.p(), {"--calc", "26", "17", "--method", method, "--table", "whole.dbp"})
                .out);
    }
}

// --check: a heading and a line per complete row, decimal commas, in the documented order;
// exit 0 when every row holds, 1 when one is beyond the tolerance, 2 when the table cannot be
// read.
TEST(Check, TheCalibrationAgainstItsOwnMixtures) {
    Dir d;
    Put(d.p(), "skewed.dbp", DataFile(kSkewed));
    const std::string heading =
        "Строка;C1;C2;C1 обратно;C2 обратно;Откл. C1, %;Откл. C2, %;C1 без строки;"
        "C2 без строки;Откл. C1 без строки, %;Откл. C2 без строки, %;Сообщение\n";
    Ran r = RunVirdan(d.p(), {"--check", "--table", "skewed.dbp", "--tolerance", "10"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_EQ(r.out, heading +
                         "1;2,00;1,00;2,04;0,993;1,8;-0,7;2,09;0,981;4,7;-1,9;\n"
                         "2;1,00;1,00;0,998;1,00;-0,2;0,0;0,997;1,00;-0,3;0,1;\n"
                         "3;1,00;2,00;0,957;2,01;-4,3;0,4;0,941;2,01;-5,9;0,6;\n"
                         "4;1,00;3,00;1,03;2,99;2,6;-0,2;1,10;2,98;10,4;-0,7;вне допуска\n");
    r = RunVirdan(d.p(), {"--check", "--table", "skewed.dbp"});
    EXPECT_EQ(r.code, 0) << r.err;
    r = RunVirdan(d.p(), {"--check", "--table", "skewed.dbp", "--method", "broken"});
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("\n1;2,00;1,00;2,00;1,00;0,0;0,0;"), std::string::npos) << r.out;
    r = RunVirdan(d.p(), {"--check", "--table", "missing.dbp"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.out, "");
    r = RunVirdan(d.p(), {"--check", "--table", "skewed.dbp", "--tolerance", "пять"});
    EXPECT_EQ(r.code, 2);
    r = RunVirdan(d.p(), {"--calc", "26", "17", "--tolerance", "5"});
    EXPECT_EQ(r.code, 2);
    // No tolerance at or below zero; a table of two rows, which no row can be predicted
    // without, holds nowhere.
    for (const char* tolerance : {"0", "-5"}) {
        r = RunVirdan(d.p(), {"--check", "--table", "skewed.dbp", "--tolerance", tolerance});
        EXPECT_EQ(r.code, 2) << tolerance;
    }
    Put(d.p(), "two.dbp", DataFile({"2 22 1 7", "1 12 1 6"}));
    r = RunVirdan(d.p(), {"--check", "--table", "two.dbp"});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.err, "");

    // A table that cannot be calibrated at all: every row says so, and why is said once.
    Put(d.p(), "ratio.dbp", DataFile({"1 10 2 5", "2 20 4 10", "3 31 6 16"}));
    Put(d.p(), "zero.dbp", DataFile({"2 22 1 7", "1 12 1 6", "1 0 4 20"}));
    const struct {
        const char* table;
        std::string why, row;
    } refused[] = {
        {"ratio.dbp", "Калибровка невозможна: у всех строк одно отношение C2/C1.",
         "\n1;1,00;2,00;;;;;;;;;Ошибки в калибровке!\n"},
        {"zero.dbp", "Калибровка невозможна: нулевая высота пика в строке 3, столбец H1.",
         "\n1;2,00;1,00;;;;;;;;;Floating point division by zero\n"},
    };
    for (const auto& c : refused) {
        r = RunVirdan(d.p(), {"--check", "--table", c.table});
        EXPECT_EQ(r.code, 1) << c.table;
        EXPECT_EQ(r.err, c.why + "\n");
        EXPECT_NE(r.out.find(c.row), std::string::npos) << r.out;
    }
}

// Noisy mixtures measured again: --calc and a batch give each its own concentrations, not the
// answer with C2 below zero that the first segment extended below the range also holds.
TEST(Calc, AMixtureMeasuredAgainGivesItsOwnConcentrations) {
    Dir d;
    Put(d.p(), "nine.dbp",
        DataFile({"6,55 330,553 10,5 148,916", "12,32 601,203 12,06 163,576",
                  "6,17 313,66 19,02 265,051", "12,84 608,933 13,01 176,344",
                  "4,6 222,645 6,25 86,525", "1,07 52,817 3,25 48,376", "12,93 594,449 4,77 66,144",
                  "5,36 279,957 17,22 245,31", "18,06 886,127 7,4 98,555"}));
    const struct {
        const char *h1, *h2, *out;
    } rows[] = {{"601,203", "163,576", "C1 = 12.32\nC2 = 12.06\n"},
                {"608,933", "176,344", "C1 = 12.84\nC2 = 13.01\n"},
                {"222,645", "86,525", "C1 = 4.60\nC2 = 6.25\n"}};
    for (const auto& r : rows) {
        const Ran calc =
            RunVirdan(d.p(), {"--calc", r.h1, r.h2, "--table", "nine.dbp", "--method", "broken"});
        EXPECT_EQ(calc.code, 0) << r.h1;
        EXPECT_EQ(calc.out, r.out) << r.h1;
        EXPECT_EQ(calc.err, "") << r.h1;
    }
    const Ran batch =
        RunVirdan(d.p(), {"--batch", "-", "--table", "nine.dbp", "--method", "broken"},
                  "2;601,203;163,576\n4;608,933;176,344\n5;222,645;86,525\n");
    EXPECT_EQ(batch.code, 0);
    EXPECT_EQ(batch.out,
              "2;601,203;163,576;12,32;12,06;\n4;608,933;176,344;12,84;13,01;\n"
              "5;222,645;86,525;4,60;6,25;\n");
}

// A noisy calibration whose broken line gives the heights of its second mixture two answers:
// every way out says both, the answer given first. A calibration in thousandths keeps its
// digits: no concentration and no U reads as zero.
TEST(Calc, TwoAnswersAndThousandths) {
    Dir d;
    Put(d.p(), "nine.dbp",
        DataFile({"17.89 690.813 2.66 94.264", "11.19 435.088 8.6 409.21",
                  "1.9 83.709 4.49 212.491", "7.34 337.834 19.07 892.316",
                  "13.93 566.239 11.17 517.47", "6.38 243.881 6.26 293.354",
                  "6.22 257.263 7.36 354.014", "11.5 456.134 11.0 518.143",
                  "7.96 326.851 9.8 469.828"}));
    // Each output with one decimal mark: --calc's point, the check's comma, a batch's own.
    const std::string two = "Ломаная линия дает два решения: 10,74 / 8,81 и 11,19 / 8,60";
    const std::string twoWithPoints = "Ломаная линия дает два решения: 10.74 / 8.81 и 11.19 / 8.60";
    Ran r = RunVirdan(d.p(),
                      {"--calc", "435,088", "409,21", "--table", "nine.dbp", "--method", "broken"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "C1 = 10.74\nC2 = 8.81\n");
    EXPECT_EQ(r.err, twoWithPoints + "\n");
    r = RunVirdan(d.p(), {"--check", "--table", "nine.dbp", "--method", "broken"});
    EXPECT_NE(r.out.find("\n2;11,19;8,60;10,74;8,81;-4,1;2,5;10,74;8,81;-4,1;2,5;" + two + "\n"),
              std::string::npos)
        << r.out;
    r = RunVirdan(d.p(), {"--batch", "-", "--table", "nine.dbp", "--method", "broken"},
                  "A;435,088;409,21\nB;83,709;212,491\n");
    EXPECT_EQ(r.out, "A;435,088;409,21;10,74;8,81;" + two + "\nB;83,709;212,491;1,90;4,49;\n");
    // With a comma between fields and decimal points, the message has points too.
    r = RunVirdan(d.p(), {"--batch", "-", "--table", "nine.dbp", "--method", "broken"},
                  "A,435.088,409.21\n");
    EXPECT_EQ(r.out, "A,435.088,409.21,10.74,8.81," + twoWithPoints + "\n");

    Put(d.p(), "milli.dbp",
        DataFile(
            {"0,002 22 0,001 7", "0,001 12 0,001 6", "0,001 14 0,002 11", "0,001 17 0,003 16"}));
    r = RunVirdan(d.p(), {"--calc", "26", "17", "--table", "milli.dbp", "--uncertainty"});
    EXPECT_EQ(r.out, "C1 = 0.00196 ± 0.00035\nC2 = 0.00301 ± 0.000071\n");
    r = RunVirdan(d.p(), {"--batch", "-", "--table", "milli.dbp", "--uncertainty"}, "A;26;17\n");
    EXPECT_EQ(r.out, "A;26;17;0,00196;0,00301;;0,00035;0,000071\n");
    r = RunVirdan(d.p(), {"--check", "--table", "milli.dbp"});
    EXPECT_NE(r.out.find("\n1;0,00200;0,00100;0,00204;0,000993;1,8;-0,7;0,00209;0,000981;"),
              std::string::npos)
        << r.out;
}
