// --standards on the real runs of six mixtures: the table written as the window writes it,
// its check printed; a replicate, a file that gives no heights, a list longer than the table,
// and what the mode takes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "export_writer.h"
#include "run_virdan.h"

namespace {
std::string Mixture(const std::string& name) {
    return std::string(VIRDAN_MIXTURES) + "/" + name + ".cdf";
}

// The six standards as a spreadsheet in a Russian locale saves them, files by their paths.
std::string SixMixtures() {
    std::string list = "Файл;C1;C2\r\n";
    for (const char* m : {"mix_02_10;2;10", "mix_05_05;5;5", "mix_10_03;10;3", "mix_20_30;20;30",
                          "mix_30_15;30;15", "mix_15_20;15;20"}) {
        const std::string line = m;
        list += Mixture(line.substr(0, 9)) + line.substr(9) + "\r\n";
    }
    return list;
}

const QStringList kPeaks = {"--peaks", "22.08,25.02"};
}  // namespace

// Six rows in the order of the list, the data file's own bytes, every mixture back within the
// tolerance; the samples then go through --batch with the table, as they always have.
TEST(Standards, SixMixturesBecomeTheTableAndItsCheck) {
    QTemporaryDir d;
    Put(d.path(), "std.csv", SixMixtures());
    const Ran r = RunVirdan(
        d.path(), QStringList{"--standards", "std.csv", "--output", "таблица.dbp"} + kPeaks);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Get(d.path(), "таблица.dbp"),
              DataFile({"2 2,06185 10 3,94864", "5 5,17755 5 2,0149", "10 10,143 3 1,20176",
                        "20 20,4163 30 11,8737", "30 30,525 15 5,94684", "15 15,2789 20 7,94215",
                        "   ", "   ", "   ", "   "}));
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "Строка;C1;C2;C1 обратно;C2 обратно;Откл. C1, %;Откл. C2, %;C1 без строки;"
              "C2 без строки;Откл. C1 без строки, %;Откл. C2 без строки, %;Сообщение");
    EXPECT_NE(r.out.find("\n6;15,00;20,00;"), std::string::npos) << r.out;

    const Ran batch =
        RunVirdan(d.path(), QStringList{"--batch", QString::fromStdString(Mixture("mix_03_25")),
                                        "--table", "таблица.dbp", "--uncertainty"} +
                                kPeaks);
    EXPECT_NE(batch.out.find(";2,96;24,87;Отношение концентраций выходит за границы калибровки!"),
              std::string::npos)
        << batch.out;
}

// Two lines of one mixture are one row of their mean heights; a file cut short is named on
// standard error and left out with its mixture, the table written from the others (exit 1).
TEST(Standards, AReplicateAndAFileThatGivesNoHeights) {
    QTemporaryDir d;
    std::ifstream whole(Mixture("mix_05_05"), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(whole)), {});
    Put(d.path(), "cut.cdf", bytes.substr(0, 5000));
    Put(d.path(), "std.csv",
        Mixture("mix_02_10") + ",2,10\n" + Mixture("mix_03_25") + ",2,10\ncut.cdf,5,5\n" +
            Mixture("mix_10_03") + ",10,3\n");
    const Ran r =
        RunVirdan(d.path(), QStringList{"--standards", "std.csv", "--output", "t.dbp"} + kPeaks);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Файл cut.cdf не вошел в калибровку:"), std::string::npos) << r.err;
    EXPECT_EQ(Get(d.path(), "t.dbp"), DataFile({"2 2,57282 10 6,9051", "10 10,143 3 1,20176", "   ",
                                                "   ", "   ", "   ", "   ", "   ", "   ", "   "}));
}

// What refuses the whole list writes nothing: eleven mixtures, an unreadable line, no --output.
TEST(Standards, AListTheTableCannotHoldWritesNothing) {
    QTemporaryDir d;
    std::string eleven;
    for (int i = 1; i <= 11; ++i) eleven += Mixture("mix_05_05") + ";" + std::to_string(i) + ";5\n";
    Put(d.path(), "eleven.csv", eleven);
    Put(d.path(), "bad.csv", Mixture("mix_05_05") + ";x;5\n");
    const struct {
        QStringList args;
        int code;
        const char* said;
    } cases[] = {
        {{"--standards", "eleven.csv", "--output", "t.dbp"},
         2,
         "Смесей 11, а в таблице калибровки 10 строк: уберите лишние смеси. Ничего не "
         "записано.\n"},
        {{"--standards", "bad.csv", "--output", "t.dbp"},
         2,
         "Строка 1 списка bad.csv: C1 не число («x»).\nТаблица калибровки не записана.\n"},
        {{"--standards", "eleven.csv"},
         2,
         "--standards записывает таблицу калибровки: задайте --output таблица.dbp\n"},
        {{"--standards", "eleven.csv", "--output", "t.dbp", "--uncertainty"}, 2, "--uncertainty"},
    };
    for (const auto& c : cases) {
        const Ran r = RunVirdan(d.path(), c.args + kPeaks);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.err.substr(0, std::string(c.said).size()), c.said) << r.err;
        EXPECT_FALSE(QFile::exists(d.filePath("t.dbp")));
    }
    const Ran help = RunVirdan(d.path(), {"--help"});
    EXPECT_NE(
        help.out.find(
            "virdan --standards стандарты.csv --peaks T1,T2 --output таблица.dbp "
            "[--window W] [--source table|signal|fit] [--channel N] [--method straight|broken] "
            "[--tolerance P]"),
        std::string::npos)
        << help.out;
}

// Standards exported as text with two detector channels: without --channel every file is left
// out with its channels named and the option that chooses said once; with it, the table holds
// that channel's heights.
TEST(Standards, TextExportsOfSeveralChannelsTakeTheChannelGiven) {
    QTemporaryDir d;
    std::string list;
    const int amounts[][2] = {{2, 10}, {5, 5}, {10, 3}};
    for (const auto& [c1, c2] : amounts) {
        const std::string name = "s" + std::to_string(c1) + ".txt";
        Put(d.path(), name,
            SectionedExport(name, {{"Detector A-Ch1", 50.0 * c1, 30.0 * c2},
                                   {"Detector B-Ch1", 100.0 * c1, 60.0 * c2}}));
        list += name + ";" + std::to_string(c1) + ";" + std::to_string(c2) + "\n";
    }
    Put(d.path(), "std.csv", list);
    const QStringList args = {"--standards", "std.csv", "--output", "t.dbp", "--peaks", "2.0,2.16"};
    Ran r = RunVirdan(d.path(), args);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("Файл s5.txt не вошел в калибровку: В файле s5.txt несколько каналов "
                         "детектора: 1 — «Detector A-Ch1», 2 — «Detector B-Ch1»."),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("\nУкажите канал: --channel N (N от 1 до 2).\n"), std::string::npos)
        << r.err;
    EXPECT_FALSE(QFile::exists(d.filePath("t.dbp")));
    r = RunVirdan(d.path(), args + QStringList{"--channel", "2"});
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(Get(d.path(), "t.dbp"), DataFile({"2 200 10 600", "5 500 5 300", "10 1000 3 180",
                                                "   ", "   ", "   ", "   ", "   ", "   ", "   "}));
}
