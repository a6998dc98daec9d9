// Heights from the signal as a data system measures them, on real runs and on pairs and fused
// groups laid from their peaks, with the windows the program makes from two times (as
// --peaks without --window and a click make them); the automatic choice of a source; and the
// rules the baseline keeps.
#include <gtest/gtest.h>

#include <cmath>

#include "heights.h"
#include "realpeaks.h"
#include "valleys.h"

namespace {
// Both windows as two times make them.
PairHeights FromTimes(const Chromatogram& c, double t1, double t2, HeightSource source) {
    const double times[2] = {t1, t2};
    PeakWindow w[2];
    DefaultWindows(times, w);
    for (PeakWindow& each : w) each.toValleys = true;
    const HeightSource sources[2] = {source, source};
    return MeasurePair(c, w, sources);
}

bool Says(const std::string& message, const std::string& what) {
    return message.find(what) != std::string::npos;
}

// What a fused peak's height says: of its window alone, or once of both, in one group.
const char* const kFused[2] = {"пики слиты: высота над общей базовой линией группы",
                               "Пики слиты: высоты над общей базовой линией группы"};
}  // namespace

// The real standards, 1 to 30 mM: each pair of their resolved peaks within 2 % of its truth by
// the signal, each peak alone under its own baseline; the automatic choice takes the signal
// (the runs have no peak table) and says so.
TEST(RealRuns, ResolvedPairsWithinTwoPercent) {
    const int pairs[][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const char* name : kRealRuns) {
        const Chromatogram& c = RealRun(name);
        ASSERT_FALSE(c.times.empty()) << name;
        for (const auto& pair : pairs)
            for (HeightSource source : {HeightSource::Signal, HeightSource::Automatic}) {
                SCOPED_TRACE(std::string(name) + " " + std::to_string(kRealPeakTimes[pair[0]]) +
                             "/" + std::to_string(kRealPeakTimes[pair[1]]));
                const PairHeights p =
                    FromTimes(c, kRealPeakTimes[pair[0]], kRealPeakTimes[pair[1]], source);
                ASSERT_TRUE(p.Ok()) << p.message;
                for (int k = 0; k < 2; ++k) {
                    const double truth = RealHeight(c, kRealPeakTimes[pair[k]]);
                    EXPECT_EQ(p.h[k].source, HeightSource::Signal);
                    EXPECT_FALSE(p.h[k].fused);
                    EXPECT_NEAR(p.h[k].height, truth, 0.02 * truth) << "peak " << k + 1;
                }
                EXPECT_EQ(p.message, source == HeightSource::Signal
                                         ? ""
                                         : "Высоты по сигналу: пики отделены.");
            }
    }
}

// Pairs laid from real peaks, at Rs 0.75 to 2.5 and 3 to 45 points to a half-height width:
// where the signal finds a peak alone, its height is right within 2 %; where fused with its
// neighbour, the height says so; a pair resolved to the baseline is always measured, and a
// neighbour with no apex of its own (a shoulder) gives no height rather than a wrong one.
TEST(RealRuns, LaidPairsRightOrSaidFused) {
    for (const LaidPair& laid : LaidPairs()) {
        SCOPED_TRACE(laid.what);
        const LaidRun r = LayPair(laid);
        const PairHeights p = FromTimes(r.run, r.apex[0], r.apex[1], HeightSource::Signal);
        if (laid.rs > 2) {
            ASSERT_TRUE(p.Ok()) << p.message;
        }
        if (!p.Ok()) continue;
        for (int k = 0; k < 2; ++k) {
            const PeakHeight& h = p.h[k];
            if (h.fused)
                EXPECT_TRUE(Says(p.message, kFused[0]) || Says(p.message, kFused[1])) << p.message;
            else
                EXPECT_NEAR(h.height, r.truth[k], 0.02 * r.truth[k]) << "peak " << k + 1;
        }
    }
}

// What went wrong on real runs before, each laid from real peaks: a coarse run of 4 points to a
// half-height width, whose apex lies between the samples; a run of 152 points 2 s apart; a
// window narrower than its peak, its edges on the flanks, which must not draw the baseline
// there; and a resolved pair at Rs 2.8 whose windows, made from the times, must start at the
// peaks' valleys, not on their flanks.
TEST(RealRuns, WhatWentWrongBefore) {
    const RealPeak &a = Cut("run-10mM.cdf", 0), &b = Cut("run-10mM.cdf", 1);
    const Laying first{&a, 2.0};
    const std::vector<Laying> rs25 = {first, {&b, AtResolution(first, b, 2.5)}},
                              rs28 = {first, {&b, AtResolution(first, b, 2.8)}};
    LaidRun coarse = Lay(rs25, 11), short2s = Lay(rs25, 4), rs = Lay(rs28);
    short2s.run.times.resize(152);
    short2s.run.signal.resize(152);
    for (const LaidRun* r : {&coarse, &short2s, &rs}) {
        const PairHeights p = FromTimes(r->run, r->apex[0], r->apex[1], HeightSource::Signal);
        ASSERT_TRUE(p.Ok()) << p.message;
        EXPECT_EQ(p.message, "");
        for (int k = 0; k < 2; ++k) {
            const PeakHeight& h = p.h[k];
            EXPECT_NEAR(h.height, r->truth[k], 0.02 * r->truth[k]) << "peak " << k + 1;
            // Each window reaches back to its peak's valley, where the signal is down to the
            // baseline, not up its flank.
            EXPECT_LE(p.window[k].From(), h.valleyTime[0] + 1e-9);
            const PointRange at = PointsBetween(r->run, h.valleyTime[0], h.valleyTime[0]);
            ASSERT_EQ(at.Size(), 1u);
            const BaseLine base{{h.baseTime[0], h.baseTime[1]}, {h.baseValue[0], h.baseValue[1]}};
            EXPECT_LT(r->run.signal[at.first] - base.At(h.valleyTime[0]), 0.01 * h.height);
        }
    }
    // A window of ±0.1 min on a peak of 0.37 min at half height: the same height, over the
    // same baseline, as the window made from its time.
    const Chromatogram& real = RealRun("run-10mM.cdf");
    const PeakHeight narrow = MeasureHeight(real, {15.6, 0.1}, HeightSource::Signal);
    PeakWindow fromTime{15.61, DefaultHalfWidth(15.61)};
    fromTime.toValleys = true;
    const PeakHeight reaching = MeasureHeight(real, fromTime, HeightSource::Signal);
    ASSERT_TRUE(narrow.ok && reaching.ok) << narrow.message << reaching.message;
    EXPECT_EQ(narrow.height, reaching.height);
    EXPECT_LT(narrow.baseTime[0], 15.6 - 0.5);
    EXPECT_GT(narrow.baseTime[1], 15.6 + 0.5);
}

// Windows made from two times reach the valleys around their peaks, and meet in the valley
// between them; the baseline never comes from a window's edges, so windows given by hand with
// their edges on the flanks, or narrowed to the midpoint between the two times, give the same
// heights over the same baselines. On a fused pair each window runs between its drop lines.
TEST(PeakWindows, FromATimeTheyReachTheValleys) {
    const RealPeak &a = Cut("run-10mM.cdf", 0), &b = Cut("run-10mM.cdf", 1);
    const Laying first{&a, 2.0};
    for (double rs : {2.5, 1.0}) {
        SCOPED_TRACE("Rs " + std::to_string(rs));
        const LaidRun r = Lay({first, {&b, AtResolution(first, b, rs)}});
        const PairHeights reaching = FromTimes(r.run, r.apex[0], r.apex[1], HeightSource::Signal);
        ASSERT_TRUE(reaching.Ok()) << reaching.message;
        EXPECT_NEAR(reaching.window[0].To(), reaching.window[1].From(), 1e-9);
        EXPECT_EQ(reaching.h[0].fused, rs < 1.5);
        if (rs < 1.5) {  // the drop line between the two is each window's edge
            EXPECT_EQ(reaching.window[0].To(), reaching.h[0].valleyTime[1]);
        }
        const double times[2] = {r.apex[0], r.apex[1]};
        PeakWindow given[2], wide[2];
        DefaultWindows(times, given);  // ±2 % of the time: edges on the flanks
        for (int k = 0; k < 2; ++k) wide[k] = {times[k], 0.75 * (times[1] - times[0])};
        const HeightSource signal[2] = {HeightSource::Signal, HeightSource::Signal};
        for (const PeakWindow* w : {given, wide}) {
            const PairHeights p = MeasurePair(r.run, w, signal);
            ASSERT_TRUE(p.Ok()) << p.message;
            EXPECT_EQ(p.narrowed, w == wide);
            for (int k = 0; k < 2; ++k) {
                EXPECT_EQ(p.h[k].height, reaching.h[k].height) << "peak " << k + 1;
                EXPECT_EQ(p.h[k].baseTime[0], reaching.h[k].baseTime[0]);
                EXPECT_EQ(p.h[k].baseTime[1], reaching.h[k].baseTime[1]);
            }
        }
    }
}

// The automatic choice: the peak table where it has the window's peak; else the signal for a
// peak alone, the fit for a fused one and for a shoulder without an apex of its own (never for
// a window where the run has no peak); it says which it took where it took more than the
// table.
TEST(HeightSources, TheAutomaticChoice) {
    const RealPeak &a = Cut("run-10mM.cdf", 0), &b = Cut("run-10mM.cdf", 1);
    const Laying first{&a, 2.0};
    const LaidRun fused = Lay({first, {&b, AtResolution(first, b, 1.0)}}),
                  shoulder = Lay({first, {&b, AtResolution(first, b, 0.75)}});
    Chromatogram table = RealRun("run-10mM.cdf");
    table.peaks = {{"A", 15.6, 38.25}};
    const struct {
        const char* what;
        const Chromatogram& c;
        double t1, t2;
        HeightSource h1, h2;
        const char* said;
    } cases[] = {
        {"fused", fused.run, fused.apex[0], fused.apex[1], HeightSource::Fit, HeightSource::Fit,
         "Высоты разделением пиков: пики слиты."},
        {"a shoulder", shoulder.run, shoulder.apex[0], shoulder.apex[1], HeightSource::Signal,
         HeightSource::Fit, "H2 разделением пиков: пики слиты."},
        {"the table for one", table, 15.6, 22.08, HeightSource::Table, HeightSource::Signal,
         "H2 по сигналу: пик отделен."},
        // At 3 min the 30 mM run has only its baseline, minutes from the peaks of its group:
        // no shoulder for the fit, and the signal says there is no peak.
        {"no peak there", RealRun("run-30mM.cdf"), 3.0, 15.61, HeightSource::Signal,
         HeightSource::Signal, "H1: В окне 2,950–3,050 мин нет пика"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PairHeights p = FromTimes(c.c, c.t1, c.t2, HeightSource::Automatic);
        EXPECT_EQ(p.h[0].source, c.h1);
        EXPECT_EQ(p.h[1].source, c.h2);
        EXPECT_TRUE(Says(p.message, c.said) || !p.Ok()) << p.message;
    }
    const PairHeights t = FromTimes(table, 15.6, 22.08, HeightSource::Automatic);
    ASSERT_TRUE(t.Ok()) << t.message;
    EXPECT_EQ(t.h[0].height, 38.25);
    EXPECT_TRUE(Says(t.message, "источники разные")) << t.message;
}

// A baseline that passes above the signal is refused once three points in a row lie below it
// by more than the noise allows, never on two, nor on three of which one lies within it.
TEST(SignalBaseline, AboveTheSignalThreePointsInARow) {
    const struct {
        std::vector<double> y;
        std::optional<std::size_t> at;
    } cases[] = {
        {{0, 0, -2, -2, 0, 0, 0}, std::nullopt},
        {{0, 0, -2, -2, -2, 0, 0}, 4},
        {{0, -2, -2, -0.5, -2, -2, 0}, std::nullopt},
        {{0, -2, -2, -0.5, -2, -2, -2}, 6},
    };
    for (const auto& c : cases) {
        Chromatogram run;
        for (std::size_t i = 0; i < c.y.size(); ++i) {
            run.times.push_back(static_cast<double>(i));
            run.signal.push_back(c.y[i]);
        }
        const BaseLine zero{{0, 6}, {0, 0}};
        EXPECT_EQ(BaseAboveSignal(run, zero, 0, c.y.size() - 1, 1.0), c.at);
    }
}
