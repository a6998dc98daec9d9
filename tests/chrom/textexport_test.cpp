// Chromatogram text exports: two real runs read both as their data system's sectioned text
// export and as AIA files, small exports of the other layouts data systems write, and what is
// refused.
#include "textexport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "ansistring.h"
#include "chromfile.h"
#include "heights.h"

namespace {
std::string Fixture(const std::string& name) {
    return std::string(VIRDAN_CHROM_FIXTURES) + "/" + name;
}

struct Dir {
    QTemporaryDir tmp;
    std::string Put(const std::string& name, const std::string& bytes) const {
        const std::string path = tmp.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
};

std::string Bytes(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

std::string Utf16Le(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) out += {c, '\0'};
    return out;
}

std::string Repeated(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

// Windows from times alone, as a click or --peaks makes them: each reaching the valleys around
// its peak.
void Windows(double t1, double t2, PeakWindow w[2]) {
    const double times[2] = {t1, t2};
    DefaultWindows(times, w);
    w[0].toValleys = w[1].toValleys = true;
}
}  // namespace

// The same injection read from its text export and from its AIA copy: the same sample, unit
// and trace (the export has one point more, at time zero, and its own time axis: the AIA copy
// keeps 0.5004 s between points from 0.4998 s, the export 0.5 s from 0), and the same heights
// by the signal and by the fit of each pair of the run's resolved peaks (the larger run's).
// Neither file has a peak table, so the automatic source is the signal's.
TEST(TextExport, RealRunReadsAsItsAiaCopy) {
    for (const char* run : {"run-10mM", "run-01mM"}) {
        SCOPED_TRACE(run);
        const ChromRead text = ReadChromatogram(Fixture(std::string(run) + ".txt"));
        const ChromRead aia = ReadChromatogram(Fixture(std::string(run) + ".cdf"));
        ASSERT_TRUE(text.ok) << text.message;
        ASSERT_TRUE(aia.ok) << aia.message;
        EXPECT_EQ(text.chrom.sampleName, aia.chrom.sampleName);
        EXPECT_EQ(text.chrom.detectorUnit, "mV");
        EXPECT_EQ(text.channelName, "Detector B-Ch1");
        EXPECT_EQ(text.channels, std::vector<std::string>{"Detector B-Ch1"});
        EXPECT_TRUE(text.chrom.peaks.empty());
        const auto &ts = text.chrom.signal, &as = aia.chrom.signal;
        ASSERT_EQ(ts.size(), as.size() + 1);
        EXPECT_EQ(text.chrom.times.front(), 0);
        EXPECT_NEAR(text.chrom.times.back(), 40, 1e-12);
        for (std::size_t i = 0; i < as.size(); ++i) {
            // The AIA copy holds single-precision numbers.
            ASSERT_NEAR(ts[i + 1], as[i], 1e-7 * std::fabs(as[i]) + 1e-9) << "point " << i;
            ASSERT_NEAR(text.chrom.times[i + 1], aia.chrom.times[i], 0.04) << "point " << i;
        }
        const double pairs[][2] = {{15.61, 22.08}, {22.08, 25.02}};
        for (const auto& p : pairs) {
            PeakWindow w[2];
            Windows(p[0], p[1], w);
            for (const HeightSource s :
                 {HeightSource::Automatic, HeightSource::Signal, HeightSource::Fit}) {
                // The fit of the small run's pairs is refused either way; once is enough.
                if (s == HeightSource::Fit && std::string(run) == "run-01mM") continue;
                SCOPED_TRACE(std::string(NamesOf(s).word) + " at " + std::to_string(p[0]));
                const HeightSource sources[2] = {s, s};
                const FileHeights a = MeasureFile(aia, w, sources);
                const FileHeights t = MeasureFile(text, w, sources);
                ASSERT_EQ(a.Ok(), t.Ok()) << a.message << " / " << t.message;
                for (int k = 0; k < 2 && a.Ok(); ++k) {
                    EXPECT_EQ(t.value[k].source, a.value[k].source);
                    EXPECT_NEAR(t.value[k].height, a.value[k].height,
                                2e-3 * a.value[k].height + 3 * a.value[k].u);
                }
            }
        }
    }
}

// The layouts data systems write, each read as its own export says: sections or a header
// block, tabs, semicolons or commas, decimal commas, minutes or seconds, units in headings or
// in the header, a multiplier, several channels in sections or in columns, a peak table
// before the trace, Windows-1251 and UTF-16. The peak table's heights are the ones a window
// takes from the table.
TEST(TextExport, LayoutsReadAsTheyAreWritten) {
    const std::string sectioned =
        "[Header]\r\nApplication Name,Data system\r\n\r\n"
        "[Sample Information]\r\nSample Type,1:Standard\r\nSample Name,Mix 3\r\nSample ID,7\r\n\r\n"
        "[Peak Table(Detector A-Ch1)]\r\n# of Peaks,2\r\n"
        "Peak#,R.Time,I.Time,F.Time,Area,Height,A/H,Name\r\n"
        "1,0.020,0.01,0.03,500,1200,0.4,alpha\r\n2,0.040,0.03,0.05,300,800,0.4,beta\r\n\r\n"
        "[Peak Table(Detector B-Ch1)]\r\n# of Peaks,1\r\n"
        "Peak#,R.Time,I.Time,F.Time,Area,Height,A/H,Name\r\n"
        "1,0.041,0.03,0.05,300,4500,0.1,beta\r\n\r\n"
        "[LC Chromatogram(Detector A-Ch1)]\r\nInterval(msec),600\r\n# of Points,6\r\n"
        "Intensity Units,mV\r\nIntensity Multiplier,0.001\r\nR.Time (min),Intensity\r\n"
        "0.00,10\r\n0.01,20\r\n0.02,1210\r\n0.03,30\r\n0.04,810\r\n0.05,5\r\n\r\n"
        "[LC Chromatogram(Detector B-Ch1)]\r\nInterval(msec),600\r\n# of Points,6\r\n"
        "Intensity Units,mV\r\nIntensity Multiplier,0.001\r\nR.Time (min),Intensity\r\n"
        "0.00,-1\r\n0.01,2\r\n0.02,3\r\n0.03,4\r\n0.04,4502\r\n0.05,-0\r\n\r\n"
        "[Fraction Collection Report]\r\n# of Fractions,0\r\n";
    const std::string russian = Ansi(
                                    "Образец;Проба 7\r\nПрибор;ЖХ-2\r\n\r\n"
                                    "Пик;Время удерживания, мин;Высота, мкВ;Компонент\r\n"
                                    "1;1,50;12500;альфа\r\n2;1,90;;бета\r\n\r\n"
                                    "Время, с;Сигнал, мВ\r\n"
                                    "0;0,10\r\n30;0,25\r\n60;0,5\r\n90;12,6\r\n120;0,2\r\n")
                                    .str();
    const std::string columns =
        "Sample\tRun 4\nTime (min)\tDAD A (mAU)\tDAD B (mAU)\n"
        "0,00\t1,0\t2,0\n0,01\t1,5\t2,5\n0,02\t9,0\t-3,5E-1\n";
    const std::string stepped =
        "Channel:\tUV_VIS_1\nSignal Unit:\tmAU\n\nX(Minutes)\tStep (s)\tValue\n"
        "0.00\t0.5\t1.25\n0.01\t0.5\t1.5\n";
    const std::string quoted =
        "\xEF\xBB\xBF\"Sample Name\",\"Std 1\"\n\"Y Units\",\"V\"\n\"Y Multiplier\",\"1.0E-3\"\n"
        "\"Time [s]\",\"Signal\"\n0.0,100\n0.5,150\n1.0,120\n";
    const struct {
        const char* layout;
        std::string bytes;
        int channel;
        struct {
            std::size_t points;
            double lastTime, lastValue;
        } trace;
        std::string sample, unit, channelName;
        std::vector<ChromPeak> peaks;
    } cases[] = {
        {"sections, first channel",
         sectioned,
         1,
         {6, 0.05, 0.005},
         "Mix 3",
         "mV",
         "Detector A-Ch1",
         {{"alpha", 0.02, 1.2}, {"beta", 0.04, 0.8}}},
        {"sections, second channel",
         sectioned,
         2,
         {6, 0.05, -0.0},
         "Mix 3",
         "mV",
         "Detector B-Ch1",
         {{"beta", 0.041, 4.5}}},
        {"the same in UTF-16",
         Utf16Le(sectioned),
         2,
         {6, 0.05, -0.0},
         "Mix 3",
         "mV",
         "Detector B-Ch1",
         {{"beta", 0.041, 4.5}}},
        {"semicolons, decimal commas, seconds, peak table first, Windows-1251",
         russian,
         0,
         {5, 2.0, 0.2},
         "Проба 7",
         "мВ",
         "",
         {{"альфа", 1.5, 12.5}, {"бета", 1.9, std::nullopt}}},
        {"tabs, decimal commas, channels in columns",
         columns,
         2,
         {3, 0.02, -0.35},
         "Run 4",
         "mAU",
         "DAD B",
         {}},
        {"tabs, colons, a step beside the time",
         stepped,
         0,
         {2, 0.01, 1.5},
         "run.txt",
         "mAU",
         "UV_VIS_1",
         {}},
        {"commas, quotes, seconds in brackets, multiplier",
         quoted,
         0,
         {3, 1.0 / 60, 0.12},
         "Std 1",
         "V",
         "",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout);
        const ChromRead r = ReadTextExport("run.txt", c.bytes, c.channel);
        ASSERT_TRUE(r.ok) << r.message;
        const Chromatogram& ch = r.chrom;
        EXPECT_EQ(ch.sampleName, c.sample);
        EXPECT_EQ(ch.detectorUnit, c.unit);
        EXPECT_EQ(r.channelName, c.channelName);
        ASSERT_EQ(ch.times.size(), c.trace.points);
        ASSERT_EQ(ch.signal.size(), c.trace.points);
        EXPECT_DOUBLE_EQ(ch.times.back(), c.trace.lastTime);
        EXPECT_DOUBLE_EQ(ch.signal.back(), c.trace.lastValue);
        ASSERT_EQ(ch.peaks.size(), c.peaks.size());
        for (std::size_t i = 0; i < c.peaks.size(); ++i) {
            const ChromPeak &got = ch.peaks[i], &want = c.peaks[i];
            EXPECT_EQ(got.name, want.name);
            EXPECT_DOUBLE_EQ(got.time, want.time);
            ASSERT_EQ(got.height.has_value(), want.height.has_value());
            if (!want.height) continue;
            EXPECT_DOUBLE_EQ(*got.height, *want.height);
            const PeakHeight h = MeasureHeight(ch, {want.time, 0.005}, HeightSource::Automatic);
            EXPECT_EQ(h.source, HeightSource::Table);
            EXPECT_DOUBLE_EQ(h.height, *want.height);
        }
    }
}

// What is not a chromatogram, or not all of one, is refused in words that name the file and
// what was not understood; nothing is read as zero. A file of several channels read without
// a choice names them in the file's order.
TEST(TextExport, RefusedInWords) {
    const std::string two =
        "[LC Chromatogram(Detector A-Ch1)]\nR.Time (min),Intensity\n0.0,1\n0.1,2\n\n"
        "[LC Chromatogram(Detector B-Ch1)]\nR.Time (min),Intensity\n0.0,1\n0.1,2\n";
    const struct {
        const char* what;
        std::string bytes;
        int channel;
        std::string says;
    } cases[] = {
        {"several channels, none chosen", two, 0,
         "несколько каналов детектора: 1 — «Detector A-Ch1», 2 — «Detector B-Ch1»."},
        {"a channel it does not have", two, 3, "нет канала 3: в нем каналы 1 — «Detector A-Ch1»"},
        {"one channel, another asked for", "Time (min);Signal\n0;1\n1;2\n", 2,
         "один канал детектора, канала 2 в нем нет"},
        {"fewer points than its header says", "# of Points,4\nTime (min),Signal\n0,1\n1,2\n", 0,
         "точек в хроматограмме 4, а в таблице 2: файл обрезан"},
        {"a row cut short", "Time (min);Signal\n0;1\n1;2\n2", 0,
         "в строке 4 нет столбца «Signal»: строка обрезана"},
        {"a cell that is no number", "Time (min);Signal\n0;1\n1;12abc\n", 0,
         "в строке 3 сигнал «12abc» не число"},
        {"a value not finite", "Time (min);Signal\n0;1\n1;inf\n", 0, "сигнал «inf» не число"},
        {"a value beyond a double", "Time (min);Signal\n0;1\n1;1e999\n", 0,
         "сигнал «1e999» не число"},
        {"times that do not increase", "Time (min);Signal\n0;1\n1;2\n1;3\n", 0,
         "время в строке 4 не больше, чем в строке над ней"},
        {"a table of text", "Name;Colour\nalpha;red\nbeta;blue\n", 0,
         "не является файлом хроматограммы AIA (netCDF) или ее текстовой выгрузкой: в нем нет "
         "таблицы со столбцами времени и сигнала."},
        {"decimal commas between commas", "Time (min),Signal (mV)\n0,5,1,2\n0,6,1,3\n", 0,
         "десятичная запятая там, где запятая разделяет поля?"},
        {"numbers without a heading", "Sample: A\n0,1;5\n0,2;6\n", 0,
         "над числами в строке 2 нет заголовка столбцов"},
        {"a peak table alone", "Peak;R.Time;Height\n1;2.0;100\n", 0,
         "в нем таблица пиков (строка 1), но нет хроматограммы"},
        {"a heading with no time", "Wavelength;Absorbance\n254;0.5\n280;0.7\n", 0,
         "или ее текстовой выгрузкой: в заголовке таблицы (строка 1: «Wavelength; Absorbance») "
         "нет столбца времени."},
        {"a time unit of no time", "Time (nm);Signal\n0;1\n1;2\n", 0,
         "единица времени «nm» не понятна"},
        {"a multiplier that is no number",
         "Intensity Multiplier,x\nR.Time (min),Intensity\n0,1\n1,2\n", 0,
         "множитель сигнала «x» не число"},
        {"a peak table's height that is no number",
         "Peak;R.Time;Height\n1;0.5;abc\n\nTime (min);Signal\n0;1\n1;2\n", 0,
         "в таблице пиков в строке 2 высота «abc» не число"},
        {"binary bytes", std::string("Time;Signal\n\0\x01\x02", 15), 0, "в нем двоичные данные."},
        {"nothing in it", " \r\n\r\n", 0, "пуст"},
        {"more sections than any export", Repeated("[x]\n", 10'001), 0,
         "в нем больше 10000 разделов и таблиц."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChromRead r = ReadTextExport("run.txt", c.bytes, c.channel);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.starts_with("Файл run.txt") ||
                    r.message.starts_with("В файле run.txt"))
            << r.message;
        EXPECT_NE(r.message.find(c.says), std::string::npos) << r.message;
        EXPECT_TRUE(r.chrom.signal.empty());
    }
    const ChromRead r = ReadTextExport("run.txt", two, 0);
    EXPECT_TRUE(r.needsChannel);
    EXPECT_EQ(r.channels, (std::vector<std::string>{"Detector A-Ch1", "Detector B-Ch1"}));
}

// A file is told by its content, not its name: the AIA copy named .txt reads as AIA, the
// export named .cdf as text; a samples table is no chromatogram, and an AIA file has one
// channel only.
TEST(TextExport, ToldApartByContent) {
    Dir d;
    const std::string aia = d.Put("run.txt", Bytes(Fixture("run-10mM.cdf")));
    const std::string text = d.Put("run.cdf", Bytes(Fixture("run-10mM.txt")));
    const std::string samples = d.Put("samples.csv", "Образец;H1;H2\r\nA;26;17\r\n");
    EXPECT_EQ(ReadChromatogram(aia).chrom.signal.size(), 4800u);
    EXPECT_EQ(ReadChromatogram(text).chrom.signal.size(), 4801u);
    EXPECT_TRUE(LooksLikeChromatogramFile(aia));
    EXPECT_TRUE(LooksLikeChromatogramFile(text));
    EXPECT_FALSE(LooksLikeChromatogramFile(samples));
    EXPECT_TRUE(ReadChromatogram(aia, 1).ok);
    const ChromRead second = ReadChromatogram(aia, 2);
    EXPECT_FALSE(second.ok);
    EXPECT_EQ(second.message, "В файле run.txt один канал детектора, канала 2 в нем нет.");
}
