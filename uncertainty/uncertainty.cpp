/*
 * Works out how uncertain a sample's two concentrations are and puts it into words. The
 * UncertaintyModel constructor measures the scatter of the calibration points about each
 * component's straight line and keeps it with a Student quantile. Of carries that scatter through
 * the pair of solved equations, and WithHeightUncertainty widens the answer by the heights' own
 * uncertainties. CalculateSample runs the chain: solve first, then Of, then the heights. A
 * calibration that cannot give an uncertainty leaves its reason in the model, and Of hands it on
 * to the text functions.
 */
#include "uncertainty.h"

#include <array>
#include <boost/math/distributions/students_t.hpp>
#include <cmath>

#include "calculate.h"
#include "fperror.h"
#include "numbertext.h"
#include "shown.h"

namespace {
// The noun that agrees with a number: one, a few (2–4) or many.
const char* Agreeing(int n, const char* one, const char* few, const char* many) {
    // The last digit chooses the noun unless the last two are 11 to 14: 21 takes one, 22 takes
    // few, while 11, 12 and 112 take many, as does 0.
    const int last = n % 10, lastTwo = n % 100;
    return (last == 1 && lastTwo != 11)                                 ? one
           : (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14)) ? few
                                                                        : many;
}
}  // namespace

std::string PointsText(int n) {
    return "n = " + std::to_string(n) + " " + Agreeing(n, "точка", "точки", "точек");
}

std::string InjectionsText(int m) {
    return "m = " + std::to_string(m) + " " + Agreeing(m, "ввод", "ввода", "вводов") + " пробы";
}

namespace {
// The two-sided 95 % Student quantile; the common degrees of freedom are computed once.
double StudentT(int df) {
    constexpr int kKept = 100;
    auto quantile = [](int f) {
        using boost::math::students_t;
        // The upper tail holds 2.5 %, so plus and minus this value enclose 95 %; 8 degrees give
        // about 2.31.
        return boost::math::quantile(boost::math::complement(students_t(f), 0.025));
    };
    // Filled on the first call. Entry 0 is only a filler, so df must be at least 1; the
    // three-point minimum in the constructor ensures that.
    static const std::array<double, kKept + 1> kept = [&] {
        std::array<double, kKept + 1> q{};
        for (int f = 1; f <= kKept; ++f) q[static_cast<std::size_t>(f)] = quantile(f);
        return q;
    }();
    return df <= kKept ? kept[static_cast<std::size_t>(df)] : quantile(df);
}
}  // namespace

UncertaintyModel::UncertaintyModel(const FittedCalibration& t) {
    if (!t.Ok()) {
        reason_ = "калибровка не построена";
        return;
    }
    n_ = t.Count();
    // Each line takes two coefficients from the points, leaving n - 2 degrees of freedom. Three
    // points leave one; two would make the scatter below a division by zero.
    if (n_ < 3) {
        reason_ = "по двум точкам разброс не оценить: нужны хотя бы три";
        return;
    }
    ratioMin_ = t.ratioMin;
    ratioMax_ = t.ratioMax;
    points_ = t.points;
    for (int k = 0; k < 2; ++k) {
        Line& l = line_[k];
        l.a = t.intercept[k];
        l.b = t.slope[k];
        double x, y, sx = 0, squares = 0;
        for (const CalibPoint& p : points_) {
            CalibXY(p, k, x, y);
            sx += x;
            const double r = y - (l.a + l.b * x);
            squares += r * r;
        }
        l.mean = sx / n_;
        // A second pass, because the squared deviations need the finished mean.
        for (const CalibPoint& p : points_) {
            CalibXY(p, k, x, y);
            l.S += (x - l.mean) * (x - l.mean);
        }
        l.s = std::sqrt(squares / (n_ - 2));
    }
    t_ = StudentT(n_ - 2);
}

UncertaintyModel::~UncertaintyModel() = default;

// Only the line's own uncertainty counts here, with no term for a new measurement. The band is
// narrowest at the mean of x, where it is t * s / sqrt(n), and widens to both sides.
double UncertaintyModel::Band(int k, double x) const {
    if (!Known()) return 0;
    const Line& l = line_[k];
    return t_ * l.s * std::sqrt(1.0 / n_ + (x - l.mean) * (x - l.mean) / l.S);
}

ResultUncertainty UncertaintyModel::Of(bool straight, double c1, double c2, int m) const {
    ResultUncertainty u;
    u.n = n_;
    u.m = m;
    u.t = t_;
    if (!Known()) {
        u.reason = reason_;
        return u;
    }
    const double r0 = c2 / c1, q0 = c1 / c2;
    const Line &l1 = line_[0], &l2 = line_[1];
    double a1 = l1.a, b1 = l1.b, a2 = l2.a, b2 = l2.b, v1, v2;
    if (straight) {
        // 1/m is the scatter of a mean of m injections, the rest is the line's uncertainty at this
        // ratio. With n = 10 and a ratio at the mean, the bracket is 1.1 for m = 1 and 0.35 for m
        // = 4.
        v1 = c1 * c1 * l1.s * l1.s * (1.0 / m + 1.0 / n_ + (r0 - l1.mean) * (r0 - l1.mean) / l1.S);
        v2 = c2 * c2 * l2.s * l2.s * (1.0 / m + 1.0 / n_ + (q0 - l2.mean) * (q0 - l2.mean) / l2.S);
    } else {
        // The segment the result lies on: its coefficients, and the scatter of its value
        // interpolated between its two points, each as scattered as the straight line's.
        CalibPoint lo, hi;
        const bool first = SegmentFor(points_.data(), n_, r0, ratioMin_, ratioMax_, lo, hi);
        // A segment whose coefficients cannot be computed ends in a reason instead of an
        // exception; known is still false at that point.
        try {
            SegmentCoefficients(lo, hi, first, 0, b1, a1);
            SegmentCoefficients(lo, hi, first, 1, b2, a2);
        } catch (const EMathError&) {
            u.reason = "у отрезка ломаной нет ширины";
            return u;
        }
        // Position between the two points, 0 at lo and 1 at hi. It is taken separately on each
        // axis because the inverse ratio is not linear in the ratio: between ratios 1 and 2, 1.5
        // gives f1 = 0.5 but f2 = 0.67.
        const double f1 = (r0 - lo.C2byC1) / (hi.C2byC1 - lo.C2byC1);
        const double f2 = (q0 - lo.C1byC2) / (hi.C1byC2 - lo.C1byC2);
        // Interpolation averages two scattered points, so its share is 1 at either point and 0.5
        // midway; with m = 1 the bracket goes from 2 down to 1.5.
        v1 = c1 * c1 * l1.s * l1.s * ((1 - f1) * (1 - f1) + f1 * f1 + 1.0 / m);
        v2 = c2 * c2 * l2.s * l2.s * ((1 - f2) * (1 - f2) + f2 * f2 + 1.0 / m);
    }
    // D is the determinant of the pair a1 c1 + b1 c2 and b2 c1 + a2 c2, whose variances are v1 and
    // v2. Inverting the pair gives the weights below, and D near zero inflates both uncertainties.
    const double D = a1 * a2 - b1 * b2;
    u.u1 = std::sqrt((a2 * a2 * v1 + b1 * b1 * v2) / (D * D));
    u.u2 = std::sqrt((b2 * b2 * v1 + a1 * a1 * v2) / (D * D));
    // On the straight line a zero concentration multiplies an infinite ratio by zero, and the NaN
    // arrives here. Both values are cleared so that no half-valid result leaves with known false.
    if (!std::isfinite(u.u1) || !std::isfinite(u.u2)) {
        u.reason = "для чистого компонента отношение концентраций не определено";
        u.u1 = u.u2 = 0;
        return u;
    }
    const double product = u.u1 * u.u2;
    // The covariance divided by both standard uncertainties. Points lying exactly on a line can
    // make the product 0, and the test avoids 0/0.
    u.correlation = product > 0 ? -(a2 * b2 * v1 + a1 * b1 * v2) / (D * D * product) : 0;
    u.U1 = t_ * u.u1;
    u.U2 = t_ * u.u2;
    u.known = true;
    return u;
}

ResultUncertainty WithHeightUncertainty(const ResultUncertainty& calib,
                                        const FittedCalibration& fitted, bool straight, double h1,
                                        double h2, double u1, double u2) {
    if (!calib.known || !(u1 > 0 || u2 > 0)) return calib;
    // Each concentration's change per unit of each height, by central differences.
    double d[2][2];  // d[concentration][height]
    const double h[2] = {h1, h2};
    for (int j = 0; j < 2; ++j) {
        // The step is a ten-thousandth of the height itself: 50 is solved at 50.005 and 49.995.
        const double step = 1e-4 * std::fabs(h[j]);
        double up[2] = {h1, h2}, down[2] = {h1, h2};
        up[j] += step, down[j] -= step;
        const CalcOutcome a = SolveHeights(fitted, up[0], up[1], straight);
        const CalcOutcome b = SolveHeights(fitted, down[0], down[1], straight);
        // If a shifted pair has no solution, the calibration's uncertainty stands alone and
        // heights stays false, so the texts do not claim the heights are included.
        if (!a.ok || !b.ok) return calib;
        d[0][j] = (a.c1 - b.c1) / (2 * step);
        d[1][j] = (a.c2 - b.c2) / (2 * step);
    }
    ResultUncertainty u = calib;
    const double of[2] = {calib.u1, calib.u2};
    // The smaller degrees of freedom of the two concentrations serve both, giving the larger t.
    // With n = 10 and heights contributing as much as the calibration, the ratio is sqrt(2), its
    // fourth power 4, and dof becomes 32. combined is at least of, so dof never drops below n - 2.
    double combined[2], dof = HUGE_VAL;
    for (int k = 0; k < 2; ++k) {
        const double fromHeights = std::hypot(d[k][0] * u1, d[k][1] * u2);
        combined[k] = std::hypot(of[k], fromHeights);
        // Welch–Satterthwaite: the calibration's n - 2 degrees, the heights' as many as a fit
        // of hundreds of points gives (counted as infinite).
        if (of[k] > 0) dof = std::min(dof, (calib.n - 2) * std::pow(combined[k] / of[k], 4));
    }
    // Whole degrees, down from the value but not from its rounding (8 stays 8, not 7).
    u.t = StudentT(static_cast<int>(std::floor(std::min(dof, 1e6) * (1 + 1e-9))));
    u.u1 = combined[0], u.u2 = combined[1];
    u.U1 = u.t * u.u1, u.U2 = u.t * u.u2;
    u.heights = true;
    return u;
}

namespace {
std::string HeightsPart(const ResultUncertainty& u) {
    return u.heights ? std::string("; ") + kHeightsInU : std::string();
}
}  // namespace

std::string UncertaintyBasis(const ResultUncertainty& u) {
    if (!u.known) return u.reason;
    return "95 %, t = " + FixedText(u.t, 2, kPointStyle) + ", " + PointsText(u.n) + HeightsPart(u);
}

std::string UncertaintyRecord(const ResultUncertainty& u, bool straight) {
    if (!u.known) return "Неопределенность не оценить: " + u.reason;
    std::string method = MethodName(straight);
    // Only the first word is swapped for its lower-case form, since the name now stands inside a
    // sentence. The name must contain a blank: without one the whole text would be replaced.
    method.replace(0, method.find(' '), straight ? "прямая" : "ломаная");
    return "± — расширенная неопределенность (95 %): " + method + ", " + PointsText(u.n) +
           ", t = " + FixedText(u.t, 2, kCommaStyle) + ", " + InjectionsText(u.m) + HeightsPart(u);
}

Calculation CalculateSample(const FittedCalibration& fitted, const UncertaintyModel* model,
                            const SampleHeights& heights, bool straight, int replicates) {
    Calculation c;
    c.heights = heights;
    c.result = SolveHeights(fitted, heights.h[0], heights.h[1], straight);
    // Without a solution or a model, u keeps its defaults: not known, with an empty reason.
    if (!c.result.ok || !model) return c;
    c.u = WithHeightUncertainty(model->Of(straight, c.result.c1, c.result.c2, replicates), fitted,
                                straight, heights.h[0], heights.h[1], heights.u[0], heights.u[1]);
    return c;
}
