// A calibration from the real runs of six mixtures, and the two samples after it; replicates,
// a file that gives no heights, a list longer than the table, a stop half-way.
#include "sequence.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "chromfile.h"
#include "file_helpers.h"
#include "shown.h"

namespace {
std::string Mixture(const std::string& name) {
    return std::string(VIRDAN_MIXTURES) + "/" + name + ".cdf";
}

// The two peaks at their retention times, each window reaching the valleys around its peak,
// the source left to the file: as the command line's --peaks 22.08,25.02 makes them.
SequenceWindows AtTimes() {
    SequenceWindows w;
    const double times[2] = {22.08, 25.02};
    DefaultWindows(times, w.w);
    for (PeakWindow& x : w.w) x.toValleys = true;
    return w;
}

struct Mix {
    const char* name;
    double c1, c2;
    double h1, h2;  // the signal's heights, each apex above its valleys' baseline
};
constexpr Mix kStandards[] = {
    {"mix_02_10", 2, 10, 2.06185, 3.94864}, {"mix_05_05", 5, 5, 5.17755, 2.0149},
    {"mix_10_03", 10, 3, 10.143, 1.20176},  {"mix_20_30", 20, 30, 20.4163, 11.8737},
    {"mix_30_15", 30, 15, 30.525, 5.94684}, {"mix_15_20", 15, 20, 15.2789, 7.94215},
};

std::vector<Standard> SixMixtures() {
    std::vector<Standard> list;
    for (const Mix& m : kStandards) list.push_back({Mixture(m.name), m.c1, m.c2});
    return list;
}
}  // namespace

// Six mixtures, six rows in their order, each the signal's heights as the chromatogram window
// gives them; the table's cells are what the grid would hold. The two samples then come back
// near 3 / 25 and 25 / 1 mM, both outside the calibrated range of ratios, with the U a table of
// these heights typed by hand gives.
TEST(Sequence, SixMixturesCalibrateAndTheSamplesComeBack) {
    const StandardsRun run = MeasureStandards(SixMixtures(), AtTimes());
    ASSERT_FALSE(run.calibration.Refused()) << run.calibration.refusal;
    EXPECT_TRUE(run.calibration.notes.empty());
    ASSERT_EQ(run.calibration.rows.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const MixtureRow& r = run.calibration.rows[i];
        const Mix& m = kStandards[i];
        EXPECT_EQ(r.c1, m.c1);
        EXPECT_EQ(r.c2, m.c2);
        EXPECT_NEAR(r.h[0], m.h1, 5e-6 * m.h1) << m.name;
        EXPECT_NEAR(r.h[1], m.h2, 5e-6 * m.h2) << m.name;
        EXPECT_EQ(r.Replicates(), 1);
        EXPECT_EQ(r.u[0], 0);  // one injection from the signal: nothing to say its scatter
        EXPECT_EQ(run.files[i].heights.value[0].source, HeightSource::Signal);
        EXPECT_EQ(run.files[i].sampleName, "mixture C1 " + std::to_string(int(m.c1)) + " mM, C2 " +
                                               std::to_string(int(m.c2)) + " mM");
    }
    const CalibTable table = run.calibration.Table();
    EXPECT_EQ(table.rows[0], (CalibTable::Row{"2", "2,06185", "10", "3,94864"}));

    const FittedCalibration fitted = FitCalibration(table);
    ASSERT_TRUE(fitted.Ok()) << fitted.message;
    const UncertaintyModel model(fitted);
    const struct {
        const char* name;
        const char *c1, *U1, *c2, *U2;
    } samples[] = {{"mix_03_25", "2,96", "0,13", "24,87", "0,65"},
                   {"mix_25_01", "24,87", "0,62", "0,958", "0,20"}};
    for (const auto& s : samples) {
        const SampleResult r = MeasureSample(fitted, &model, Mixture(s.name), AtTimes(), true);
        ASSERT_TRUE(r.ok) << r.message;
        const Calculation& c = r.calc;
        ASSERT_TRUE(c.u.known);
        EXPECT_EQ(RecordResultText(c.result.c1, kCommaStyle), s.c1);
        EXPECT_EQ(UncertaintyText(c.u.U1, c.result.c1, kCommaStyle), s.U1);
        EXPECT_EQ(RecordResultText(c.result.c2, kCommaStyle), s.c2);
        EXPECT_EQ(UncertaintyText(c.u.U2, c.result.c2, kCommaStyle), s.U2);
        EXPECT_TRUE(c.result.outside) << s.name;
        EXPECT_EQ(r.message, std::string(OutsideText()) + " Высоты по сигналу: пики отделены.");
    }
}

// Two injections of one mixture are one row: the mean of their heights, with the scatter of
// the two as its u (s/√2 = half their difference); the mixtures keep the order they first
// appear in.
TEST(Sequence, ReplicatesGiveOneRowOfMeanHeights) {
    const std::vector<Standard> list = {
        {Mixture("mix_02_10"), 2, 10}, {Mixture("mix_05_05"), 5, 5}, {Mixture("mix_03_25"), 2, 10}};
    const StandardsRun run = MeasureStandards(list, AtTimes());
    ASSERT_EQ(run.calibration.rows.size(), 2u);
    const MixtureRow& r = run.calibration.rows[0];
    EXPECT_EQ(r.files, (std::vector<std::size_t>{0, 2}));
    const double a[2] = {2.06185, 3.94864}, b[2] = {3.08379, 9.86156};
    for (int k = 0; k < 2; ++k) {
        EXPECT_NEAR(r.h[k], (a[k] + b[k]) / 2, 1e-5);
        EXPECT_NEAR(r.uScatter[k], std::fabs(a[k] - b[k]) / 2, 1e-5);
        EXPECT_EQ(r.uFit[k], 0);
        EXPECT_EQ(r.u[k], r.uScatter[k]);
    }
    EXPECT_EQ(run.calibration.rows[1].c1, 5);
    EXPECT_EQ(run.calibration.Table().rows[0][1], HeightText(r.h[0], kCommaStyle));
}

// A file that cannot be read, or whose window holds no peak, is named with why and left out;
// a mixture with none of its files measured gives no row, never a row half filled, and the
// others stand.
TEST(Sequence, AFileThatGivesNoHeightsIsNamedAndLeftOut) {
    QTemporaryDir dir;
    const std::string cut = dir.path().toStdString() + "/cut.cdf";
    WriteBytes(cut, ReadBytes(Mixture("mix_05_05")).substr(0, 5000));
    std::vector<Standard> list = SixMixtures();
    list[1].path = cut;                              // 5 / 5 mM: its only file
    list.push_back({Mixture("mix_10_03"), 20, 30});  // a replicate of row 4 …
    SequenceWindows late = AtTimes();
    const StandardsRun run = MeasureStandards(list, late);
    ASSERT_EQ(run.calibration.rows.size(), 5u);
    EXPECT_EQ(run.calibration.rows[1].c1, 10);
    EXPECT_EQ(run.calibration.left, (std::vector<std::string>{cut}));
    ASSERT_EQ(run.calibration.notes.size(), 1u);
    EXPECT_EQ(run.calibration.notes[0],
              "Файл cut.cdf не вошел в калибровку: " + ReadChromatogram(cut).message);
    EXPECT_EQ(run.calibration.rows[2].Replicates(), 2);  // … whose two files both count

    // Windows where the run has no peak: every file is named, no row is made.
    late.w[0] = {3.0, 0.3};
    late.w[1] = {11.0, 0.3};
    const StandardsRun none = MeasureStandards(SixMixtures(), late);
    EXPECT_TRUE(none.calibration.rows.empty());
    ASSERT_EQ(none.calibration.notes.size(), 6u);
    EXPECT_NE(none.calibration.notes[0].find("mix_02_10.cdf"), std::string::npos);
    EXPECT_NE(none.calibration.notes[0].find(none.files[0].heights.message), std::string::npos);
}

// What refuses a whole list does so before a file is read: more mixtures than the table's
// ten rows, an amount not above zero, no standard at all. Replicates of ten mixtures fit.
TEST(Sequence, AListTheTableCannotHoldIsRefusedBeforeAnythingIsRead) {
    std::vector<Standard> list;
    for (int i = 1; i <= 11; ++i)
        list.push_back({"/nowhere/" + std::to_string(i) + ".cdf", 1.0 * i, 2});
    const StandardsRun eleven = MeasureStandards(list, AtTimes());
    EXPECT_EQ(eleven.calibration.refusal,
              "Смесей 11, а в таблице калибровки 10 строк: уберите лишние смеси. Ничего не "
              "записано.");
    EXPECT_TRUE(eleven.files.empty());
    list.back().c1 = 10;  // a replicate of the tenth
    EXPECT_EQ(ListRefusal(list), "");

    list[3].c2 = 0;
    EXPECT_EQ(ListRefusal(list), "У стандарта 4.cdf C1 и C2 должны быть больше нуля (4 и 0).");
    EXPECT_FALSE(ListRefusal({}).empty());
}

// Stopped half-way, the run gives nothing: no rows and no files.
TEST(Sequence, AStoppedRunGivesNothing) {
    std::size_t asked = 0;
    const StandardsRun run = MeasureStandards(SixMixtures(), AtTimes(), [&](std::size_t done) {
        asked = done;
        return done < 2;
    });
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(asked, 2u);
    EXPECT_TRUE(run.files.empty());
    EXPECT_TRUE(run.calibration.rows.empty());
}

TEST(Sequence, AmountsGuessedFromTheFileName) {
    const struct {
        const char* name;
        bool found;
        double c1, c2;
    } cases[] = {
        {"/data/mix_02_10.cdf", true, 2, 10},
        {"смесь_2,5_0.5.cdf", true, 2.5, 0.5},
        {"mix_02_10", true, 2, 10},
        {"2021-03-26_001.cdf", false, 0, 0},  // a date and a run's number
        {"run_5_10_20.cdf", false, 0, 0},     // three numbers: which two?
        {"std_10mM.cdf", false, 0, 0},
        {"mix_a_10.cdf", false, 0, 0},
    };
    for (const auto& c : cases) {
        double c1 = 0, c2 = 0;
        EXPECT_EQ(AmountsFromName(c.name, c1, c2), c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(std::pair(c1, c2), std::pair(c.c1, c.c2)) << c.name;
        }
    }
}
