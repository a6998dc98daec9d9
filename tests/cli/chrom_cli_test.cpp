// Chromatograms on the command line: a batch of files measured in the same windows and
// calculated, and the heights alone for scripts.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <cstdio>
#include <sstream>
#include <vector>

#include "cdf_writer.h"
#include "export_writer.h"
#include "numberread.h"
#include "run_virdan.h"

namespace {
struct Dir {
    QTemporaryDir tmp;
    QString p() const { return tmp.path(); }
    std::string File(const char* name) const { return p().toStdString() + "/" + name; }
};

// The worked example's table with heights forty times larger.
const std::vector<std::string> kScaled = {"2 880 1 280", "1 480 1 240", "1 560 2 440",
                                          "1 640 3 640"};

std::vector<std::vector<std::string>> Rows(const std::string& csv) {
    std::vector<std::vector<std::string>> rows;
    // The byte order mark in front of the heading is no part of its first field.
    std::stringstream in(csv.starts_with("\xEF\xBB\xBF") ? csv.substr(3) : csv);
    for (std::string line; std::getline(in, line);) {
        // Fields split at ";" outside quotes, the quotes kept.
        std::vector<std::string> cells(1);
        bool quoted = false;
        for (char ch : line) {
            if (ch == '"') quoted = !quoted;
            if (ch == ';' && !quoted)
                cells.emplace_back();
            else
                cells.back() += ch;
        }
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

// Three files, one of them not a chromatogram: each readable file's row has its heights and
// the concentrations the ordinary batch gives for those heights, the bad one its message; the
// exit code says a row failed.
TEST(ChromBatch, ThreeFilesAgainstTheSameHeightsTyped) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile(kScaled));
    ASSERT_TRUE(WriteCdf(d.File("a.cdf"), Injection(1040, 680, true, "Проба; первая")));
    ASSERT_TRUE(WriteCdf(d.File("b.cdf"), Injection(900, 700, false, "Проба 2")));
    ASSERT_TRUE(WriteCdf(d.File("c.cdf"), Injection(1200, 500, true, "Проба 3")));
    Put(d.p(), "broken.cdf", std::string("CDF\x01", 4) + std::string(6, '\0'));
    Ran r = RunVirdan(d.p(), {"--batch", "a.cdf", "b.cdf", "broken.cdf", "c.cdf", "--peaks",
                              "2.0,2.16", "--window", "0,075", "--table", "t.dbp"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_TRUE(r.out.starts_with("\xEF\xBB\xBFОбразец;")) << r.out;  // for a spreadsheet
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 5u) << r.out;
    EXPECT_EQ(rows[0],
              (std::vector<std::string>{"Образец", "Файл", "H1", "H2", "C1", "C2", "Сообщение"}));
    EXPECT_EQ(rows[1][0], "\"Проба; первая\"");
    EXPECT_EQ(rows[1][1], "a.cdf");
    EXPECT_EQ(rows[1][2], "1040");  // from the table, exactly
    EXPECT_EQ(rows[1][3], "680");
    EXPECT_EQ(rows[2][1], "b.cdf");  // no table: the signal
    EXPECT_NEAR(std::stod(rows[2][2]), 900, 4.5);
    EXPECT_EQ(rows[3], (std::vector<std::string>{
                           "", "broken.cdf", "", "", "", "",
                           "Файл broken.cdf не читается как netCDF: он обрезан или поврежден."}));
    // The same heights as a samples table: the same concentrations, digit for digit; and
    // --calc agrees to its two decimals.
    std::string samples = "H1;H2\n";
    for (int i : {1, 2, 4}) samples += rows[i][2] + ";" + rows[i][3] + "\n";
    Put(d.p(), "s.csv", samples);
    const auto typed = Rows(RunVirdan(d.p(), {"--batch", "s.csv", "--table", "t.dbp"}).out);
    int k = 1;
    for (int i : {1, 2, 4}) {
        SCOPED_TRACE(rows[i][1]);
        ASSERT_EQ(rows[i].size(), 7u);
        EXPECT_EQ(rows[i][4], typed[k][2]);
        EXPECT_EQ(rows[i][5], typed[k][3]);
        const Ran calc = RunVirdan(d.p(), {"--calc", QString::fromStdString(rows[i][2]),
                                           QString::fromStdString(rows[i][3]), "--table", "t.dbp"});
        std::istringstream out(calc.out);
        std::string line;
        std::getline(out, line);
        EXPECT_NEAR(std::stod(line.substr(5)), ReadNumber(rows[i][4]).value, 0.01);
        ++k;
    }
    EXPECT_EQ(rows[1][4], "2,00");
    EXPECT_EQ(rows[1][5], "3,00");
}

// Where each height comes from: the option, or the table where it has the peak; a missing
// peak is named, and its row is an error.
TEST(ChromBatch, SourcesAndMissingPeaks) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile(kScaled));
    CdfSpec half = Injection(1040, 680, true, "Половина");
    half.peaks->pop_back();  // the table lacks the second peak
    ASSERT_TRUE(WriteCdf(d.File("half.cdf"), half));
    const struct {
        QStringList extra;
        int code;
        std::string h1, message;
    } cases[] = {
        {{},
         0,
         "1040",
         "H2 по сигналу: пик отделен. H1 — таблица пиков, H2 — сигнал: источники разные, "
         "сравните масштаб."},
        {{"--source", "table"},
         1,
         "1040",
         "H2: В таблице пиков нет пика с высотой в окне 2,085–2,235 мин."},
        {{"--source", "signal"}, 0, "", ""},
        {{"--peaks", "2.0,3.5", "--source", "signal"},
         1,
         "",
         "H2: В окне 3,425–3,575 мин нет пика: сигнал не поднимается над базовой линией."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        QStringList args = {"--batch", "half.cdf", "--table", "t.dbp", "--window", "0.075"};
        if (!c.extra.contains("--peaks"))
            args << "--peaks"
                 << "2;2,16";
        Ran r = RunVirdan(d.p(), args + c.extra);
        EXPECT_EQ(r.code, c.code) << r.err;
        const auto rows = Rows(r.out);
        ASSERT_EQ(rows.size(), 2u) << r.out;
        ASSERT_EQ(rows[1].size(), 7u) << r.out;
        if (!c.h1.empty()) {
            EXPECT_EQ(rows[1][2], c.h1);
        }
        EXPECT_EQ(rows[1][6], c.message);
    }
}

TEST(ChromBatch, HeightsForScriptsAndUsage) {
    Dir d;
    ASSERT_TRUE(WriteCdf(d.File("a.cdf"), Injection(1040, 680, true, "a")));
    Ran r = RunVirdan(d.p(), {"--heights", "a.cdf", "--peaks", "2,0;2,16"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "H1 = 1040 table\nH2 = 680 table\n");
    r = RunVirdan(d.p(), {"--heights", "a.cdf", "--peaks", "2.0,2.16", "--source", "signal",
                          "--window", "0.075"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find(" signal\nH2 = "), std::string::npos) << r.out;
    const struct {
        QStringList args;
        std::string first;
    } usage[] = {
        {{"--heights", "a.cdf"}, "Для хроматограмм нужен --peaks T1,T2"},
        {{"--heights", "a.cdf", "--peaks", "2,0,2"},
         "--peaks ждет два времени удерживания в минутах: 2.5,3.1 или \"2,5;3,1\""},
        {{"--heights", "a.cdf", "--peaks", "2;x"}, "Время удерживания не число: x"},
        {{"--heights", "a.cdf", "--peaks", "2;3", "--window", "-1"},
         "--window ждет полуширину окна в минутах: -1"},
        {{"--heights", "a.cdf", "--peaks", "2;3", "--source", "both"},
         "--source ждет table, signal или fit: both"},
        {{"--calc", "1", "2", "--peaks", "2;3"},
         "--peaks, --window, --source и --channel относятся к хроматограммам"},
        {{"--heights", "a.cdf", "--peaks", "2,0;2,16", "--table", "t.dbp"},
         "--table, --method, --output, --uncertainty и --replicates не относятся к --heights"},
    };
    for (const auto& u : usage) {
        r = RunVirdan(d.p(), u.args);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), u.first);
    }
    // The usage line of --heights offers none of the options it refuses.
    const std::string help = RunVirdan(d.p(), {"--help"}).out;
    const std::size_t line = help.find("virdan --heights");
    ASSERT_NE(line, std::string::npos) << help;
    EXPECT_EQ(help.substr(line, help.find('\n', line) - line).find("--table"), std::string::npos);
    // A file that is not a chromatogram, for --heights: its message, exit 2.
    Put(d.p(), "x.cdf", "H1;H2\n");
    r = RunVirdan(d.p(), {"--heights", "x.cdf", "--peaks", "2;3"});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "Файл x.cdf не является файлом хроматограммы AIA (netCDF) или ее текстовой "
              "выгрузкой: в нем нет таблицы со столбцами времени и сигнала.\n");
}

// Heights separated by fitting: each with its uncertainty, to its precision, for scripts and
// in the batch; a pair the fit refuses is a failed row with the fit's message.
TEST(ChromBatch, HeightsByFitting) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile(kScaled));
    ASSERT_TRUE(WriteCdf(d.File("a.cdf"), Injection(1040, 680, false, "a")));
    for (const char* word : {"fit", "разделение"}) {
        Ran r = RunVirdan(d.p(), {"--heights", "a.cdf", "--peaks", "2.0,2.16", "--source", word});
        EXPECT_EQ(r.code, 0) << r.err;
        std::istringstream lines(r.out);
        for (const double want : {1040.0, 680.0}) {
            std::string line, name, equals, fit, pm;
            std::getline(lines, line);
            std::istringstream words(line);
            double value = 0, u = 0;
            words >> name >> equals >> value >> fit >> pm >> u;
            EXPECT_EQ(name, want > 1000 ? "H1" : "H2") << r.out;
            EXPECT_NEAR(value, want, 1e-4 * want);
            EXPECT_EQ(fit, "fit");
            EXPECT_EQ(pm, "±");
            EXPECT_GT(u, 0);
            EXPECT_LT(u, 0.01 * value);
        }
        std::string quality;
        std::getline(lines, quality);
        EXPECT_TRUE(quality.starts_with("остаток ") && quality.ends_with(" шума")) << r.out;
        // Then each peak's retention time, width and area, and the pair's resolution.
        for (const char* apex : {"t1 = 2.000 мин, W½1 = ", "t2 = 2.160 мин, W½2 = "}) {
            std::string line;
            std::getline(lines, line);
            EXPECT_TRUE(line.starts_with(apex)) << r.out;
            EXPECT_NE(line.find(" мин, S"), std::string::npos) << r.out;
        }
        std::string rs;
        std::getline(lines, rs);
        EXPECT_TRUE(rs.starts_with("Rs = ")) << r.out;
    }
    Ran r = RunVirdan(
        d.p(), {"--batch", "a.cdf", "--peaks", "2.0,3.5", "--source", "fit", "--table", "t.dbp"});
    EXPECT_EQ(r.code, 1) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 2u) << r.out;
    EXPECT_EQ(rows[1][2], "");
    EXPECT_TRUE(rows[1][6].starts_with("Разделение пиков (окна ")) << r.out;
    // The fit's figures come after every other column, empty where nothing was fitted.
    ASSERT_EQ(rows[0].size(), rows[1].size());
    const std::vector<std::string> tail(rows[0].end() - 7, rows[0].end());
    EXPECT_EQ(tail, (std::vector<std::string>{"t1, мин", "t2, мин", "W½1, мин", "W½2, мин", "S1",
                                              "S2", "Rs"}));
    EXPECT_EQ(rows[1].back(), "");
    r = RunVirdan(
        d.p(), {"--batch", "a.cdf", "--peaks", "2.0,2.16", "--source", "fit", "--table", "t.dbp"});
    EXPECT_EQ(r.code, 0) << r.err << r.out;
    EXPECT_EQ(Rows(r.out)[1][4], "2,00");  // 1040 and 680 against the table: 2 and 3
    EXPECT_EQ(Rows(r.out)[1][Rows(r.out)[0].size() - 7], "2,000");
}

// Text exports go where AIA files go: --heights and a batch, their peak table's heights
// taken. A file of several channels needs --channel: without it the file's channels are named
// with the option that chooses (--heights exits 2, a batch row fails); with it, that channel's
// heights. A channel the file lacks, or one that is no number, is said.
TEST(ChromBatch, TextExportsAndTheirChannels) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile(kScaled));
    Put(d.p(), "one.txt", SectionedExport("Проба 1", {{"Detector A-Ch1", 1040, 680}}));
    Put(d.p(), "two.txt",
        SectionedExport("Проба 2", {{"Detector A-Ch1", 520, 340}, {"Detector B-Ch1", 1040, 680}}));
    const QStringList peaks = {"--peaks", "2.0,2.16"};
    Ran r = RunVirdan(d.p(), QStringList{"--heights", "one.txt"} + peaks);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "H1 = 1040 table\nH2 = 680 table\n");
    const std::string several =
        "В файле two.txt несколько каналов детектора: 1 — «Detector A-Ch1», 2 — «Detector "
        "B-Ch1». Укажите канал: --channel N (N от 1 до 2).";
    r = RunVirdan(d.p(), QStringList{"--heights", "two.txt"} + peaks);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, several + "\n");
    r = RunVirdan(d.p(), QStringList{"--heights", "two.txt", "--channel", "2"} + peaks);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "H1 = 1040 table\nH2 = 680 table\n");
    r = RunVirdan(d.p(), QStringList{"--heights", "two.txt", "--channel", "3"} + peaks);
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("В файле two.txt нет канала 3"), std::string::npos) << r.err;
    for (const char* bad : {"0", "x", "-1"}) {
        r = RunVirdan(d.p(), QStringList{"--heights", "two.txt", "--channel", bad} + peaks);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
                  std::string("--channel ждет номер канала детектора, от 1: ") + bad);
    }
    // In a batch the channel goes with every file, and a file of one channel has only the first.
    r = RunVirdan(d.p(), QStringList{"--batch", "one.txt", "two.txt", "--table", "t.dbp"} + peaks);
    EXPECT_EQ(r.code, 1);
    auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"Проба 1", "one.txt", "1040", "680", "2,00", "3,00", ""}));
    EXPECT_EQ(rows[2][6], several);
    r = RunVirdan(
        d.p(),
        QStringList{"--batch", "two.txt", "one.txt", "--channel", "2", "--table", "t.dbp"} + peaks);
    EXPECT_EQ(r.code, 1);
    rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[1],
              (std::vector<std::string>{"Проба 2", "two.txt", "1040", "680", "2,00", "3,00", ""}));
    EXPECT_EQ(rows[2][6], "В файле one.txt один канал детектора, канала 2 в нем нет.");
}

// A program whose reader module is not where it looks (a copy of the program alone): the
// chromatogram commands say which module and what to install, and exit 2; the rest works, and
// so do text exports, which need no module.
TEST(ChromBatch, WithoutTheReaderModule) {
    Dir d;
    const QString exe = d.p() + "/virdan";
    ASSERT_TRUE(QFile::copy(VIRDAN_EXE, exe));
    Put(d.p(), "t.dbp", DataFile(kScaled));
    ASSERT_TRUE(WriteCdf(d.File("a.cdf"), Injection(1040, 680, true, "Проба")));
    for (const QStringList& args :
         {QStringList{"--heights", "a.cdf", "--peaks", "2.0,2.16"},
          QStringList{"--batch", "a.cdf", "--peaks", "2.0,2.16", "--table", "t.dbp"}}) {
        const Ran r = RunProgram(exe, d.p(), args);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find("не загружен модуль virdan-netcdf.so"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("libnetcdf19"), std::string::npos) << r.err;
    }
    const Ran calc = RunProgram(exe, d.p(), {"--calc", "1040", "680", "--table", "t.dbp"});
    EXPECT_EQ(calc.code, 0) << calc.err;
    ASSERT_TRUE(QFile::copy(VIRDAN_CHROM_FIXTURES "/run-10mM.txt", d.p() + "/run.txt"));
    for (const QStringList& args :
         {QStringList{"--heights", "run.txt", "--peaks", "15.61,22.08"},
          QStringList{"--batch", "run.txt", "--peaks", "15.61,22.08", "--table", "t.dbp"}}) {
        const Ran r = RunProgram(exe, d.p(), args);
        EXPECT_NE(r.code, 2) << args.join(' ').toStdString() << r.err;
        EXPECT_EQ(r.err.find("virdan-netcdf.so"), std::string::npos) << r.err;
    }
}

namespace {
// Two peaks 0.04 min apart, as a steroid run gives them: the table's heights 0.0359 and 0.0509,
// the signal two narrow Gaussians of those heights on a flat baseline.
CdfSpec OverlappedPair(double t2 = 6.807) {
    TwoPeaks p;
    p.t1 = 6.767, p.h1 = 0.0359, p.t2 = t2, p.h2 = 0.0509, p.sigma = 0.006;
    p.base0 = 0.001, p.slope = 0;
    CdfSpec s;
    s.signal = Sample(p, 0.001, 8.0);
    s.interval = 0.06;
    s.peaks = std::vector<CdfPeak>{{"A", p.t1 * 60, p.h1}, {"B", p.t2 * 60, p.h2}};
    return s;
}
}  // namespace

// Each window takes its own peak of an overlapped pair: windows never overlap (the defaults
// stop at the midpoint, given ones are narrowed to it and the note says so), the table's peak
// nearest the time chosen is taken, and two windows that would still take one peak are refused
// with exit 1, in --heights and in a batch row.
TEST(ChromBatch, AnOverlappedPairGivesEachWindowItsOwnPeak) {
    Dir d;
    ASSERT_TRUE(WriteCdf(d.File("pair.cdf"), OverlappedPair()));
    Put(d.p(), "t.dbp", DataFile(kScaled));
    const std::string narrowed =
        "Окна пиков перекрывались: каждое сужено до середины между временами (6,787 мин).";
    const struct {
        QStringList extra;
        std::string out, note;
    } cases[] = {
        {{}, "H1 = 0.0359 table\nH2 = 0.0509 table\n", ""},
        {{"--window", "0.1"}, "H1 = 0.0359 table\nH2 = 0.0509 table\n", narrowed},
        {{"--source", "signal"}, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extra.join(' ').toStdString());
        const Ran r = RunVirdan(
            d.p(), QStringList{"--heights", "pair.cdf", "--peaks", "6.767,6.807"} + c.extra);
        EXPECT_EQ(r.code, 0) << r.err;
        if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out);
        }
        EXPECT_NE(r.err.find(c.note), std::string::npos) << r.err;
    }
    // From the signal, each apex is its own peak's, near its height.
    const Ran sig =
        RunVirdan(d.p(), {"--heights", "pair.cdf", "--peaks", "6.767,6.807", "--source", "signal"});
    double h[2] = {0, 0};
    ASSERT_EQ(std::sscanf(sig.out.c_str(), "H1 = %lf signal\nH2 = %lf signal", &h[0], &h[1]), 2)
        << sig.out;
    EXPECT_NEAR(h[0], 0.0359, 0.004);
    EXPECT_NEAR(h[1], 0.0509, 0.004);
    // Windows that meet on a peak (6.8125 min, exact in the file's floats): both would take it.
    ASSERT_TRUE(WriteCdf(d.File("edge.cdf"), OverlappedPair(6.8125)));
    const std::string same =
        "Оба окна взяли один пик (6,812 мин): окно 1 6,787–6,812 мин, "
        "окно 2 6,812–6,838 мин.";
    const Ran one = RunVirdan(d.p(), {"--heights", "edge.cdf", "--peaks", "6.8,6.825"});
    EXPECT_EQ(one.code, 1);
    EXPECT_EQ(one.out, "");
    EXPECT_NE(one.err.find(same), std::string::npos) << one.err;
    const Ran batch =
        RunVirdan(d.p(), {"--batch", "edge.cdf", "--peaks", "6.8,6.825", "--table", "t.dbp"});
    EXPECT_EQ(batch.code, 1);
    const auto rows = Rows(batch.out);
    ASSERT_EQ(rows.size(), 2u) << batch.out;
    EXPECT_EQ(rows[1][2], "");
    EXPECT_EQ(rows[1][3], "");
    EXPECT_NE(rows[1][6].find(same), std::string::npos) << batch.out;
}

// A table height of 3 584 763.5 keeps its digits in --heights and in the batch's row, and the
// row's concentrations are those of the heights as written.
TEST(ChromBatch, LargeTableHeightsKeepTheirDigits) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile(kScaled));
    ASSERT_TRUE(WriteCdf(d.File("big.cdf"), Injection(3584763.5, 680.25, true, "Проба")));
    const Ran h = RunVirdan(d.p(), {"--heights", "big.cdf", "--peaks", "2.0,2.16"});
    EXPECT_EQ(h.out, "H1 = 3584763.5 table\nH2 = 680.25 table\n") << h.err;
    const Ran b =
        RunVirdan(d.p(), {"--batch", "big.cdf", "--peaks", "2.0,2.16", "--table", "t.dbp"});
    const auto rows = Rows(b.out);
    ASSERT_EQ(rows.size(), 2u) << b.out << b.err;
    EXPECT_EQ(rows[1][2], "3584763,5");
    EXPECT_EQ(rows[1][3], "680,25");
    const Ran calc = RunVirdan(d.p(), {"--calc", "3584763,5", "680,25", "--table", "t.dbp"});
    EXPECT_EQ(calc.code, b.code) << calc.err;
}

// Windows as the user sets them, each a case that once went wrong with no test to say so: a
// table peak on an edge that rounding moves (1.1 - 0.2 is 0.9000000000000001), each default
// window from its own time (2 % of 5 min reaches 4.92), and a batch row whose heights the
// calculation refuses (a table height of 0) counting as failed.
TEST(ChromBatch, WindowEdgesDefaultsAndARefusedRow) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile(kScaled));
    CdfSpec s = Injection(1040, 680, false, "Проба");
    s.peaks = std::vector<CdfPeak>{{"A", 54, 812.5}, {"B", 4.92 * 60, 433}};
    ASSERT_TRUE(WriteCdf(d.File("edge.cdf"), s));
    s.peaks = std::vector<CdfPeak>{{"A", 120, 0}, {"B", 129.6, 680}};
    ASSERT_TRUE(WriteCdf(d.File("zero.cdf"), s));
    const struct {
        QStringList args;
        int code;
        std::string out;
    } cases[] = {
        {{"--heights", "edge.cdf", "--peaks", "1.1,5", "--window", "0.2", "--source", "table"},
         0,
         "H1 = 812.5 table\nH2 = 433 table\n"},
        {{"--heights", "edge.cdf", "--peaks", "0.9,5", "--source", "table"},
         0,
         "H1 = 812.5 table\nH2 = 433 table\n"},
    };
    for (const auto& c : cases) {
        const Ran r = RunVirdan(d.p(), c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString() << "\n" << r.err;
        EXPECT_EQ(r.out, c.out) << c.args.join(' ').toStdString();
    }
    const Ran b = RunVirdan(d.p(), {"--batch", "zero.cdf", "--peaks", "2.0,2.16", "--source",
                                    "table", "--table", "t.dbp"});
    EXPECT_EQ(b.code, 1) << b.out << b.err;
    const auto rows = Rows(b.out);
    ASSERT_EQ(rows.size(), 2u) << b.out;
    EXPECT_EQ(rows[1][2], "0");
    EXPECT_EQ(rows[1][4], "");
    EXPECT_NE(rows[1][6].find("Ошибочная высота пика!"), std::string::npos) << b.out;
}

// With --peaks every file is a chromatogram: one that is none gets the reader's refusal in its
// row, alone as among others. A batch whose output cannot be written says why.
TEST(ChromBatch, NotAChromatogramAndAnOutputThatCannotBeWritten) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile(kScaled));
    Put(d.p(), "broken.cdf", "\x13\x37 random bytes, no chromatogram");
    const Ran r = RunVirdan(d.p(), {"--batch", "broken.cdf", "--peaks", "5,6", "--table", "t.dbp"});
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.out.find("Файл broken.cdf не является файлом хроматограммы AIA (netCDF) или ее "
                         "текстовой выгрузкой: в нем нет таблицы со столбцами времени и сигнала."),
              std::string::npos)
        << r.out << r.err;
    ASSERT_TRUE(WriteCdf(d.File("a.cdf"), Injection(1040, 680, true, "Проба")));
    const Ran w = RunVirdan(d.p(), {"--batch", "a.cdf", "--peaks", "2.0,2.16", "--table", "t.dbp",
                                    "--output", "no-such-folder/out.csv"});
    EXPECT_EQ(w.code, 2);
    const std::string said = "Не удалось записать результаты: no-such-folder/out.csv (";
    EXPECT_EQ(w.err.substr(0, said.size()), said) << w.err;
    EXPECT_GT(w.err.size(), said.size() + 3) << w.err;  // the system's reason
}

// A chromatogram batch with --uncertainty (and --replicates) has the samples batch's U(C1) and
// U(C2) columns, each row's the same as that batch gives for the heights written in it.
TEST(ChromBatch, UncertaintyColumnsAsTheSamplesBatchHasThem) {
    Dir d;
    Put(d.p(), "t.dbp", DataFile({"2 880 1 280", "1 480 1 240", "1 560 2 440", "1 680 3 640"}));
    ASSERT_TRUE(WriteCdf(d.File("a.cdf"), Injection(1040, 680, true, "Проба")));
    ASSERT_TRUE(WriteCdf(d.File("b.cdf"), Injection(900, 700, true, "Проба 2")));
    const Ran r = RunVirdan(d.p(), {"--batch", "a.cdf", "b.cdf", "--peaks", "2.0,2.16", "--table",
                                    "t.dbp", "--uncertainty", "--replicates", "2"});
    EXPECT_EQ(r.code, 0) << r.err;
    const auto rows = Rows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Образец", "Файл", "H1", "H2", "C1", "C2",
                                                 "Сообщение", "U(C1)", "U(C2)"}));
    Put(d.p(), "s.csv", "a;1040;680\nb;900;700\n");
    const Ran s = RunVirdan(
        d.p(), {"--batch", "s.csv", "--table", "t.dbp", "--uncertainty", "--replicates", "2"});
    const auto samples = Rows(s.out);
    ASSERT_EQ(samples.size(), 2u) << s.out;  // rows as the input's, no heading
    for (std::size_t i = 1; i < 3; ++i) {
        const auto& same = samples[i - 1];
        ASSERT_EQ(rows[i].size(), 9u);
        EXPECT_FALSE(rows[i][7].empty());
        EXPECT_EQ(rows[i][7], same[same.size() - 2]) << r.out << s.out;
        EXPECT_EQ(rows[i][8], same[same.size() - 1]);
    }
    // --heights measures only.
    EXPECT_EQ(RunVirdan(d.p(), {"--heights", "a.cdf", "--peaks", "2.0,2.16", "--uncertainty"}).code,
              2);
}
