// The fit on real runs, with the windows the program makes from two times (as --peaks without
// --window and a click make them): the real standards' resolved peaks within 2 % of their
// truth, and pairs laid from their peaks (realpeaks.h) right within 3 % or refused in words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "heights.h"
#include "realpeaks.h"

namespace {
PairHeights Fitted(const Chromatogram& c, double t1, double t2) {
    const double times[2] = {t1, t2};
    PeakWindow w[2];
    DefaultWindows(times, w);
    for (PeakWindow& each : w) each.toValleys = true;
    const HeightSource fit[2] = {HeightSource::Fit, HeightSource::Fit};
    return MeasurePair(c, w, fit);
}
}  // namespace

// Every pair of a standard's resolved peaks, each fitted over its own peak's region, within 2 %
// of the truth the runs' notes give (the signal's own maximum above a straight line through the
// flat stretches 0.6–0.9 min either side), and its u well under that.
TEST(RealFit, StandardsWithinTwoPercent) {
    const int pairs[][2] = {{0, 1}, {1, 2}, {0, 2}};
    for (const char* name : kRealRuns) {
        const Chromatogram& c = RealRun(name);
        ASSERT_FALSE(c.times.empty()) << name;
        for (const auto& pair : pairs) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(kRealPeakTimes[pair[0]]) + "/" +
                         std::to_string(kRealPeakTimes[pair[1]]));
            const PairHeights p = Fitted(c, kRealPeakTimes[pair[0]], kRealPeakTimes[pair[1]]);
            ASSERT_TRUE(p.Ok()) << p.message;
            for (int k = 0; k < 2; ++k) {
                const double truth = RealHeight(c, kRealPeakTimes[pair[k]]);
                EXPECT_NEAR(p.h[k].height, truth, 0.02 * truth) << "peak " << k + 1;
                EXPECT_LT(p.h[k].u, 0.01 * truth) << "peak " << k + 1;
            }
            // The region is each peak's own, a few widths around it, never the run between.
            EXPECT_LT(p.fit.times.size(), 1000u);
        }
    }
}

// Pairs laid from real peaks (the same peak twice, two different ones, 10:1 either way, a third
// beside them; Rs 0.75 to 2.5; 3 to 45 points to a half-height width): every height given is
// within 3 % of the laid peak's, or the pair is refused in words; a pair resolved to the
// baseline is always measured; and the fit is of use, right on most of them.
TEST(RealFit, LaidPairsRightOrRefused) {
    int right = 0, all = 0;
    for (const LaidPair& laid : LaidPairs()) {
        SCOPED_TRACE(laid.what);
        const LaidRun r = LayPair(laid);
        const PairHeights p = Fitted(r.run, r.apex[0], r.apex[1]);
        ++all;
        if (laid.rs > 2) {
            EXPECT_TRUE(p.Ok()) << p.message;
        }
        if (!p.Ok()) {
            EXPECT_NE(p.message.find("Разделение пиков (окна "), std::string::npos) << p.message;
            continue;
        }
        ++right;
        for (int k = 0; k < 2; ++k)
            EXPECT_NEAR(p.h[k].height, r.truth[k], 0.03 * r.truth[k])
                << "peak " << k + 1 << ": " << p.h[k].height << " ± " << p.h[k].u;
    }
    EXPECT_GE(right, all * 6 / 10) << right << " of " << all << " fitted";
}
