// Chromatograms read through the netCDF library from files written as data systems write
// them, and the heights measured in retention windows.
#include "heights.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>

#include "cdf_writer.h"
#include "netcdfmodule.h"
#include "shown.h"

namespace {
struct Dir {
    QTemporaryDir tmp;
    std::string File(const std::string& name) const {
        return tmp.path().toStdString() + "/" + name;
    }
};

CdfSpec TwoPeakFile(const TwoPeaks& p, double stepMinutes, bool withTable) {
    CdfSpec s;
    s.signal = Sample(p, stepMinutes, 4.0);
    s.interval = stepMinutes * 60;  // seconds
    if (withTable)
        s.peaks = std::vector<CdfPeak>{{"A", p.t1 * 60, 1234.5}, {"B", p.t2 * 60, 678.25}};
    return s;
}
}  // namespace

// Two Gaussian peaks on a sloping baseline, their tails overlapping, 20 points per peak width
// (4 sigma), each window 3.75 sigma either side: the signal gives each apex height within
// 0.5 %; the table gives its own numbers exactly.
TEST(Chromatogram, HeightsFromTheSignalAndFromTheTable) {
    Dir d;
    const TwoPeaks p;
    const double step = 4 * p.sigma / 20;
    ASSERT_TRUE(WriteCdf(d.File("two.cdf"), TwoPeakFile(p, step, true)));
    const ChromRead r = ReadChromatogram(d.File("two.cdf"));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.chrom.sampleName, "two.cdf");
    EXPECT_EQ(r.chrom.detectorUnit, "mV");
    ASSERT_EQ(r.chrom.times.size(), r.chrom.signal.size());
    EXPECT_NEAR(r.chrom.times[10], 10 * step, 1e-6);
    const PeakWindow w1{p.t1, 0.075}, w2{p.t2, 0.075};
    const struct {
        PeakWindow w;
        double truth, table;
    } peaks[] = {{w1, p.h1, 1234.5}, {w2, p.h2, 678.25}};
    for (const auto& k : peaks) {
        const PeakHeight s = MeasureHeight(r.chrom, k.w, HeightSource::Signal);
        ASSERT_TRUE(s.ok) << s.message;
        EXPECT_EQ(s.source, HeightSource::Signal);
        EXPECT_NEAR(s.height, k.truth, 0.005 * k.truth) << "at " << k.w.centre;
        EXPECT_NEAR(s.apexTime, k.w.centre, step / 4);
        const PeakHeight t = MeasureHeight(r.chrom, k.w, HeightSource::Table);
        ASSERT_TRUE(t.ok) << t.message;
        EXPECT_EQ(t.height, k.table);
        EXPECT_EQ(MeasureHeight(r.chrom, k.w, HeightSource::Automatic).source, HeightSource::Table);
    }
    // Windows that overlap meet at the middle between their times, each narrowed to it.
    const PeakWindow wide[2] = {{2.00, 0.20}, {2.16, 0.20}};
    const HeightSource signal[2] = {HeightSource::Signal, HeightSource::Signal};
    const PairHeights pair = MeasurePair(r.chrom, wide, signal);
    EXPECT_TRUE(pair.narrowed);
    for (const PeakWindow& w : pair.window) EXPECT_NEAR(w.halfWidth, 0.08, 1e-12);
    EXPECT_NEAR(pair.window[0].To(), 2.08, 1e-12);
    EXPECT_NEAR(pair.window[1].From(), 2.08, 1e-12);
}

// Files from real systems vary: units in any spelling (minutes only when named), the
// detector's unit under either name, strings padded or ended by a zero byte, a time axis of
// its own, peak tables absent, empty, or with heights not measured.
TEST(Chromatogram, WhatRealFilesHold) {
    Dir d;
    const struct {
        const char* what;
        std::optional<std::string> unit;
        double perMinute;  // file units in a minute
    } units[] = {{"seconds", "seconds", 60},           {"SECONDS", "SECONDS", 60},
                 {"Time-Sec", "Time-Sec", 60},         {"Minutes", "Minutes", 1},
                 {"free text", "arbitrary clock", 60}, {"missing", std::nullopt, 60}};
    for (const auto& u : units) {
        SCOPED_TRACE(u.what);
        CdfSpec s;
        s.retentionUnit = u.unit;
        s.signal.assign(200, 5.0);
        s.interval = 0.01 * u.perMinute;
        s.delay = 0.5 * u.perMinute;
        s.peaks = std::vector<CdfPeak>{{"X", 1.2 * u.perMinute, 42}};
        s.detectorUnitName = "detector_units";
        s.zeroEndedStrings = true;
        s.sampleName = "Проба 1";
        ASSERT_TRUE(WriteCdf(d.File("u.cdf"), s));
        const ChromRead r = ReadChromatogram(d.File("u.cdf"));
        ASSERT_TRUE(r.ok) << r.message;
        EXPECT_NEAR(r.chrom.times.front(), 0.5, 1e-6);
        EXPECT_NEAR(r.chrom.times[100], 1.5, 1e-6);
        ASSERT_EQ(r.chrom.peaks.size(), 1u);
        EXPECT_NEAR(r.chrom.peaks[0].time, 1.2, 1e-6);
        EXPECT_EQ(r.chrom.peaks[0].name, "X");
        EXPECT_EQ(r.chrom.sampleName, "Проба 1");
        EXPECT_EQ(r.chrom.detectorUnit, "mV");
    }

    // A time axis of its own, in seconds, uneven.
    CdfSpec uneven;
    for (int i = 0; i < 50; ++i) {
        const double t = 60 + i * 1.5 + (i % 2) * 0.5;
        uneven.times.push_back(t);
        uneven.signal.push_back(10 + 100 * std::exp(-0.5 * std::pow((t - 96) / 6, 2)));
    }
    ASSERT_TRUE(WriteCdf(d.File("uneven.cdf"), uneven));
    const ChromRead r = ReadChromatogram(d.File("uneven.cdf"));
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_DOUBLE_EQ(r.chrom.times[1], 61.5 / 60 + 0.5 / 60);
    const PeakHeight h = MeasureHeight(r.chrom, {1.6, 0.45}, HeightSource::Automatic);
    ASSERT_TRUE(h.ok) << h.message;
    EXPECT_EQ(h.source, HeightSource::Signal);  // no peak table: the signal
    EXPECT_NEAR(h.height, 100, 1.5);

    // Peak tables: none, empty, heights not measured (-1), a fill value; two peaks in one
    // window give the higher and say so.
    const struct {
        const char* what;
        std::optional<std::vector<CdfPeak>> peaks;
        std::size_t count;
        bool tableHeight;
        double height = 0;
    } tables[] = {
        {"no table", std::nullopt, 0, false},
        {"empty table", std::vector<CdfPeak>{}, 0, false},
        {"not measured", std::vector<CdfPeak>{{"a", 96, -1}}, 1, false},
        {"fill value", std::vector<CdfPeak>{{"a", 96, 9.96921e36}}, 1, false},
        // As near as the other, and higher; then the nearer, although lower.
        {"two in the window", std::vector<CdfPeak>{{"a", 94, 7}, {"b", 98, 9}}, 2, true, 9},
        {"the nearer of two", std::vector<CdfPeak>{{"a", 94.2, 9}, {"b", 97.2, 7}}, 2, true, 7}};
    for (const auto& t : tables) {
        SCOPED_TRACE(t.what);
        uneven.peaks = t.peaks;
        ASSERT_TRUE(WriteCdf(d.File("t.cdf"), uneven));
        const ChromRead tr = ReadChromatogram(d.File("t.cdf"));
        ASSERT_TRUE(tr.ok) << tr.message;
        EXPECT_EQ(tr.chrom.peaks.size(), t.count);
        const PeakHeight th = MeasureHeight(tr.chrom, {1.6, 0.45}, HeightSource::Table);
        EXPECT_EQ(th.ok, t.tableHeight) << th.message;
        if (t.tableHeight) {
            EXPECT_EQ(th.height, t.height);
            EXPECT_EQ(th.message, "В окне 2 пика таблицы: взят ближайший к 1,600 мин.");
        }
        EXPECT_EQ(MeasureHeight(tr.chrom, {1.6, 0.45}, HeightSource::Automatic).source,
                  t.tableHeight ? HeightSource::Table : HeightSource::Signal);
    }
}

// A file written from CDL text by ncgen, as a user could write one: minutes, the detector's
// unit under its other name, names padded with blanks, a peak not measured; a time exactly on
// a window's edge is inside.
TEST(Chromatogram, AFileFromCdlText) {
    Dir d;
    const std::string cdf = d.File("m.cdf");
    const std::string cmd =
        "ncgen -o '" + cdf + "' '" VIRDAN_CHROM_FIXTURES "/table-in-minutes.cdl'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const ChromRead r = ReadChromatogram(cdf);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(r.chrom.sampleName, "Смесь 7");
    EXPECT_EQ(r.chrom.detectorUnit, "uV");
    EXPECT_EQ(r.chrom.times.front(), 1.0);
    EXPECT_EQ(r.chrom.times.back(), 6.5);
    ASSERT_EQ(r.chrom.peaks.size(), 3u);
    EXPECT_EQ(r.chrom.peaks[1].name, "second");
    EXPECT_FALSE(r.chrom.peaks[2].height.has_value());
    const PeakHeight edge = MeasureHeight(r.chrom, {2.0, 0.5}, HeightSource::Table);
    ASSERT_TRUE(edge.ok) << edge.message;
    EXPECT_EQ(edge.height, 8.25);
    EXPECT_FALSE(MeasureHeight(r.chrom, {4.0, 0.2}, HeightSource::Table).ok);  // not measured
    // The signal: the apex at 2.5 min above the baseline between its valleys at 1 and 4 min,
    // both 1, wherever the window's edges lie.
    for (const PeakWindow w : {PeakWindow{2.5, 1.5}, PeakWindow{2.5, 0.6}}) {
        const PeakHeight s = MeasureHeight(r.chrom, w, HeightSource::Signal);
        ASSERT_TRUE(s.ok) << s.message;
        EXPECT_NEAR(s.height, 8, 1e-6);
        EXPECT_NEAR(s.apexTime, 2.5, 1e-9);
        EXPECT_EQ(s.baseTime[0], 1.0);
        EXPECT_EQ(s.baseTime[1], 4.0);
    }
}

// Every bad input gives one message and no chromatogram.
TEST(Chromatogram, BadInputIsRefusedWithAMessage) {
    Dir d;
    auto write = [&](const std::string& name, const std::string& bytes) {
        std::ofstream(d.File(name), std::ios::binary) << bytes;
        return d.File(name);
    };
    CdfSpec good;
    good.signal = Sample(TwoPeaks{}, 0.01, 4.0);
    good.interval = 0.6;
    ASSERT_TRUE(WriteCdf(d.File("good.cdf"), good));
    std::string goodBytes;
    {
        std::ifstream f(d.File("good.cdf"), std::ios::binary);
        goodBytes.assign(std::istreambuf_iterator<char>(f), {});
    }
    CdfSpec nan = good;
    nan.signal[7] = std::numeric_limits<double>::quiet_NaN();
    nan.floatSignal = false;
    ASSERT_TRUE(WriteCdf(d.File("nan.cdf"), nan));
    CdfSpec inf = nan;
    inf.signal[7] = HUGE_VAL;
    ASSERT_TRUE(WriteCdf(d.File("inf.cdf"), inf));
    CdfSpec none = good;
    none.signal.clear();
    ASSERT_TRUE(WriteCdf(d.File("empty.cdf"), none));
    {
        int id = 0, dim = 0, var = 0;  // netCDF, but no chromatogram
        ASSERT_EQ(nc_create(d.File("other.cdf").c_str(), NC_CLOBBER, &id), NC_NOERR);
        nc_def_dim(id, "x", 3, &dim);
        nc_def_var(id, "temperature", NC_FLOAT, 1, &dim, &var);
        nc_close(id);
    }
    const std::string big = d.File("big.cdf");
    {
        std::ofstream f(big, std::ios::binary);
        f << goodBytes.substr(0, 64);
    }
    ASSERT_EQ(::truncate(big.c_str(), 2LL << 30), 0);  // 2 GB, sparse
    const struct {
        std::string path, message;
    } cases[] = {
        {write("text.cdf", "H1;H2\n1;2\n"),
         "Файл text.cdf не является файлом хроматограммы AIA (netCDF) или ее текстовой "
         "выгрузкой: в заголовке таблицы (строка 1: «H1; H2») нет столбца времени."},
        {d.File("missing.cdf"), "Не удалось открыть файл missing.cdf."},
        {d.File("other.cdf"),
         "Файл netCDF other.cdf не хроматограмма: в нем нет сигнала детектора (ordinate_values)."},
        {d.File("empty.cdf"), "В файле empty.cdf пустой сигнал."},
        {d.File("nan.cdf"), "В сигнале файла nan.cdf есть нечисловые или бесконечные значения."},
        {d.File("inf.cdf"), "В сигнале файла inf.cdf есть нечисловые или бесконечные значения."},
        {write("cut.cdf", goodBytes.substr(0, goodBytes.size() / 2)),
         "Сигнал в файле cut.cdf не читается: файл обрезан или поврежден."},
        {write("head.cdf", goodBytes.substr(0, 12)),
         "Файл head.cdf не читается как netCDF: он обрезан или поврежден."},
        {big, "Файл big.cdf слишком велик для хроматограммы (2048 МБ)."},
        {write("hdf.cdf", std::string("\x89HDF\r\n\x1a\n", 8) + std::string(100, '\0')),
         "Файл hdf.cdf записан в формате netCDF-4, а хроматограммы AIA — в классическом netCDF."},
    };
    for (const auto& c : cases) {
        const ChromRead r = ReadChromatogram(c.path);
        EXPECT_FALSE(r.ok) << c.path;
        EXPECT_EQ(r.message, c.message);
    }
    // A window with no peak, outside the run, or too narrow for the signal.
    const ChromRead r = ReadChromatogram(d.File("good.cdf"));
    ASSERT_TRUE(r.ok) << r.message;
    const struct {
        PeakWindow w;
        HeightSource s;
        std::string message;
    } windows[] = {
        {{3.5, 0.1},
         HeightSource::Signal,
         "В окне 3,400–3,600 мин нет пика: сигнал не поднимается над базовой линией."},
        {{9, 0.5}, HeightSource::Signal, "Окно 8,500–9,500 мин вне времени записи."},
        {{2, 0.01}, HeightSource::Signal, "В окне 1,990–2,010 мин слишком мало точек сигнала."},
        {{2, 0.1},
         HeightSource::Table,
         "В таблице пиков нет пика с высотой в окне 1,900–2,100 мин."},
    };
    for (const auto& w : windows) {
        const PeakHeight h = MeasureHeight(r.chrom, w.w, w.s);
        EXPECT_FALSE(h.ok);
        EXPECT_EQ(h.message, w.message);
    }
}

// The reader's module is loaded from the first folder that has one that loads; without one,
// the refusal names the module, the folders looked in and what to install.
TEST(Chromatogram, TheReaderModuleMissingOrBroken) {
    Dir empty, broken;
    {
        std::ofstream f(broken.File(kNetcdfModuleFile), std::ios::binary);
        f << "not a library";
    }
    const std::string folder = empty.tmp.path().toStdString();
    const NetcdfModule none = LoadNetcdfModule({folder});
    EXPECT_EQ(none.api, nullptr);
    EXPECT_EQ(none.message, std::string("Хроматограммы не читаются: не загружен модуль ") +
                                kNetcdfModuleFile + " (не найден в " + folder +
                                "). Установите пакет libnetcdf19 или переустановите пакет virdan.");
    const NetcdfModule bad = LoadNetcdfModule({broken.tmp.path().toStdString()});
    EXPECT_EQ(bad.api, nullptr);
    EXPECT_NE(bad.message.find("file too short"), std::string::npos) << bad.message;
    // The build tree's module, found as the program finds it, whatever comes first.
    std::vector<std::string> folders = NetcdfModuleFolders();
    folders.insert(folders.begin(), folder);
    const NetcdfModule found = LoadNetcdfModule(folders);
    ASSERT_NE(found.api, nullptr) << found.message;
    EXPECT_EQ(found.api, ProcessNetcdfModule().api);
}

// Heights as text: a value a file stores as a float is given whole (the shortest text that
// reads back to it), a computed one to six significant digits; no exponent for an ordinary
// magnitude.
TEST(Chromatogram, HeightsAsTextKeepTheirDigits) {
    const struct {
        double h;
        const char* text;
    } cases[] = {
        {3584763.5, "3584763,5"},
        {static_cast<double>(0.0359f), "0,0359"},
        {1040, "1040"},
        {static_cast<double>(1e-7f), "0,0000001"},  // written out, never "1e-07"
        {1.92844e-06, "0,00000192844"},
        {25.913456789, "25,9135"},
        {3584763.123, "3584763"},
        {0.1 + 0.2, "0,3"},
    };
    for (const auto& c : cases) EXPECT_EQ(HeightText(c.h, kCommaStyle), c.text) << c.h;
}

// The apex of a sampled top is a Gaussian's, through the logarithm of the points above the
// baseline: exact for a Gaussian at any sampling, from 3 points to a half-height width, with
// the apex anywhere between two samples, where a parabola through the points themselves is
// not.
TEST(Chromatogram, TheApexOfACoarseTop) {
    const double width = 0.2;  // at half height, minutes
    for (double perWidth : {3.0, 4.0, 6.0, 10.0})
        for (double offset : {0.0, 0.25, 0.5}) {
            SCOPED_TRACE(std::to_string(perWidth) + " points, apex " + std::to_string(offset) +
                         " of a step past a sample");
            const double step = width / perWidth, at = 2.5 + offset * step;
            Chromatogram c;
            for (double t = 0; t <= 5 + 1e-9; t += step) {
                c.times.push_back(t);
                c.signal.push_back(
                    5 + 100 * std::exp(-4 * std::log(2.0) * std::pow((t - at) / width, 2)));
            }
            const PeakHeight h = MeasureHeight(c, {2.5, 0.5}, HeightSource::Signal);
            ASSERT_TRUE(h.ok) << h.message;
            EXPECT_NEAR(h.height, 100, 1e-4);
            EXPECT_NEAR(h.apexTime, at, 1e-6);
        }
}

// Baseline noise is no peak: a height from the signal below three times the noise (estimated
// from the run) is refused, saying both; a peak well above it is measured. Noise alone can still
// swing by twice that somewhere in a window now and then, and stand as a peak no higher than
// its swing, so runs of many seeds count.
TEST(Chromatogram, NoiseIsNoPeak) {
    const struct {
        double height;
        int atLeastMeasured, atMostMeasured;  // of 50 runs
    } cases[] = {{0, 0, 10}, {1e-6, 0, 15}, {1e-4, 50, 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        int measured = 0;
        for (unsigned seed = 1; seed <= 50; ++seed) {
            std::mt19937 random(seed);
            std::normal_distribution<double> noise(0, 1e-6);
            Chromatogram run;
            for (int i = 0; i < 3000; ++i) {
                const double t = 0.005 * i;
                run.times.push_back(t);
                run.signal.push_back(
                    0.01 + c.height * std::exp(-0.5 * std::pow((t - 1) / 0.02, 2)) + noise(random));
            }
            EXPECT_NEAR(BaselineNoise(run), 1e-6, 0.15e-6);
            const PeakHeight h = MeasureHeight(run, {1, 0.1}, HeightSource::Signal);
            if (h.ok) {
                ++measured;
                EXPECT_NEAR(h.height, c.height, c.height > 1e-5 ? 5e-6 : 7e-6) << "seed " << seed;
            } else if (h.message.find("сигнал не поднимается") == std::string::npos) {
                EXPECT_EQ(h.message.rfind("В окне 0,900–1,100 мин нет пика выше шума (высота ", 0),
                          0u)
                    << h.message;
                EXPECT_NE(h.message.find(", шум "), std::string::npos) << h.message;
            }
        }
        EXPECT_GE(measured, c.atLeastMeasured);
        EXPECT_LE(measured, c.atMostMeasured);
    }
}

// A detector that stores its signal in steps of 10⁻⁶ leaves most second differences exactly
// zero; the noise is still no smaller than its steps and its baseline's wander allow. A bump
// lower than the wander is refused; the same bump on a quiet baseline is measured.
TEST(Chromatogram, NoQuantizationZerosTheNoise) {
    const double bump = 2.8e-6, step = 1e-6;
    auto run = [&](bool wandering) {
        std::mt19937 random(7);
        std::normal_distribution<double> noise(0, 0.2e-6);
        Chromatogram c;
        for (int i = 0; i < 4000; ++i) {
            const double t = 0.005 * i;
            double y = 1e-3 + bump * std::exp(-0.5 * std::pow((t - 10) / 0.02, 2));
            if (wandering) {
                y += 4e-6 * std::sin(2 * M_PI * t / 1.5) + 3e-6 * std::sin(2 * M_PI * t / 0.37);
                y = std::round(y / step) * step;
            } else {
                y += noise(random);
            }
            c.times.push_back(t);
            c.signal.push_back(y);
        }
        return c;
    };
    const Chromatogram wandering = run(true), quiet = run(false);
    EXPECT_GT(BaselineNoise(wandering), bump / kDetectionLimit);
    const PeakHeight refused = MeasureHeight(wandering, {10, 0.05}, HeightSource::Signal);
    EXPECT_FALSE(refused.ok) << refused.height;
    EXPECT_LT(BaselineNoise(quiet), bump / kDetectionLimit);
    const PeakHeight measured = MeasureHeight(quiet, {10, 0.05}, HeightSource::Signal);
    ASSERT_TRUE(measured.ok) << measured.message;
    EXPECT_NEAR(measured.height, bump, 0.2 * bump);
}
