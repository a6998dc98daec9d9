#include "calibbuilder.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "ansistring.h"
#include "fperror.h"
#include "strutil.h"

void CalibBuilder::Empty() {
    Clear();
}

void CalibBuilder::AddRow(double c1, double h1, double c2, double h2) {
    if (!Usable(c1, c2)) return;
    // Each quotient is checked before anything is stored, so a failing one leaves no
    // half-written point behind.
    double h1c1 = fp::Div(h1, c1), c2c1 = fp::Div(c2, c1);
    double h2c2 = fp::Div(h2, c2), c1c2 = fp::Div(c1, c2);
    if (!Append()) return;
    Current->H1byC1 = h1c1;
    Current->C2byC1 = c2c1;
    Current->H2byC2 = h2c2;
    Current->C1byC2 = c1c2;
}

void CalibBuilder::Close() {
    SetKey("d", reinterpret_cast<unsigned char*>(Current) + offsetof(CalibPoint, C2byC1));
    Sort(1);
    First();
    ratioMin_ = Current->C2byC1;
    Last();
    ratioMax_ = Current->C2byC1;
}

void CalibXY(const CalibPoint& p, int component, double& x, double& y) {
    x = component == 0 ? p.C2byC1 : p.C1byC2;
    y = component == 0 ? p.H1byC1 : p.H2byC2;
}

bool CalibBuilder::FitLine(int component) {
    using namespace fp;
    Rewind();
    double n = 0, sx = 0, sy = 0, sxy = 0, sxx = 0, x, y;
    while (Next()) {
        CalibXY(*Current, component, x, y);
        sx = Add(sx, x);
        sy = Add(sy, y);
        sxy = Add(sxy, Mul(x, y));
        sxx = Add(sxx, Mul(x, x));
        n += 1;
    }
    double det = Sub(Mul(n, sxx), Mul(sx, sx));
    if (std::fabs(det) <= kZero) return false;
    double intercept = Div(Sub(Mul(sy, sxx), Mul(sx, sxy)), det);
    const int k = component == 0 ? 0 : 1;
    intercept_[k] = intercept;
    double slope = Div(Sub(Mul(n, sxy), Mul(sx, sy)), det);
    slope_[k] = slope;
    double& dev = maxDev_[k];
    dev = 0;
    Rewind();
    while (Next()) {
        CalibXY(*Current, component, x, y);
        double d = Deviation(x, y, slope, intercept);
        if (d > dev) dev = d;
    }
    return true;
}

double Deviation(double x, double y, double slope, double intercept) {
    using namespace fp;
    return Mul(std::fabs(Div(Sub(y, Add(Mul(x, slope), intercept)), y)), 100);
}

namespace {
// The segment the ratio selects, as the 1-based index of its anchor point: 0 stands for the
// first two points with the first point as anchor (below the range and at its lower end),
// k >= 2 for the points k - 1 and k with point k, the first one whose ratio is at least r,
// as anchor. Above the range the segment that ends at the range's top extrapolates, as the
// first one does below it.
int SelectSegment(const CalibPoint* p, int n, double r, double rmin, double rmax) {
    if (r < rmin) return 0;
    const double at = std::min(r, rmax);
    int k = 1;
    while (k < n && p[k - 1].C2byC1 < at) ++k;
    return k > 1 ? k : 0;
}

// Whether a ratio lies in the segment it was solved with. The ends of a segment are ratios
// computed from the table, and a solution that lands on one is computed again: within the
// engine's tolerance it belongs to both segments that share the point, and beyond the ends
// of the range to the end segment that extrapolates there.
bool Holds(const CalibPoint* p, int segment, double r, double rmin, double rmax) {
    if (segment == 0) segment = 2;  // the same two points
    const double lo = p[segment - 2].C2byC1, hi = p[segment - 1].C2byC1;
    const bool lowest = !(lo > rmin), highest = !(hi < rmax);
    return (lowest || !CalibBuilder::Below(r, lo)) && (highest || !CalibBuilder::Above(r, hi));
}

// The line of a segment numbered as SelectSegment numbers them.
void SegmentCoefficients(const CalibPoint* p, int segment, int comp, double& slope,
                         double& intercept) {
    ::SegmentCoefficients(segment == 0 ? p[0] : p[segment - 2],
                          segment == 0 ? p[1] : p[segment - 1], segment == 0, comp, slope,
                          intercept);
}

struct Coefficients {
    double s1, i1, s2, i2;
    bool ZeroSlope() const { return std::fabs(s1) < kZero || std::fabs(s2) < kZero; }
};

// Both components' lines of a segment numbered as SelectSegment numbers them.
Coefficients SegmentLines(const CalibPoint* p, int segment) {
    Coefficients k;
    SegmentCoefficients(p, segment, 0, k.s1, k.i1);
    SegmentCoefficients(p, segment, 1, k.s2, k.i2);
    return k;
}

// The broken line reads at most this many points (a table holds ten).
constexpr int kMostPoints = 64;

// A system whose determinant is this small against its own terms has no meaningful
// solution: the calibration cannot tell the two components apart.
constexpr double kSingular = 1e-9;

// The model's two equations, H1 = i1 C1 + s1 C2 and H2 = i2 C2 + s2 C1, solved directly. A
// concentration within a billionth of the other's magnitude is a pure component's rounding
// (2 and -1.5e-16 for the heights of 2 and 0): it is zero.
bool SolveSystem(const Coefficients& k, double h1, double h2, double& c1, double& c2) {
    using namespace fp;
    double diagonal = Mul(k.i1, k.i2), cross = Mul(k.s1, k.s2);
    double det = Sub(diagonal, cross);
    if (!(std::fabs(det) > kSingular * std::max(std::fabs(diagonal), std::fabs(cross))))
        return false;
    c1 = Div(Sub(Mul(h1, k.i2), Mul(k.s1, h2)), det);
    c2 = Div(Sub(Mul(k.i1, h2), Mul(k.s2, h1)), det);
    const double rounding = kRatioTolerance * std::max(std::fabs(c1), std::fabs(c2));
    if (std::fabs(c1) <= rounding) c1 = 0;
    if (std::fabs(c2) <= rounding) c2 = 0;
    return true;
}

// C2 / C1 without a floating-point error for a pure component: a zero first concentration
// puts the ratio at an infinity, outside any calibrated range.
double RatioOf(double c1, double c2) {
    if (c1 != 0) return c2 / c1;
    return c2 < 0 ? -HUGE_VAL : HUGE_VAL;
}

// The ratio that places a solution on the broken line. Near a pure second component the
// ratio crosses infinity: with a first concentration a little below zero (a ratio below -1)
// the solution is next to the top of a range of positive ratios, not to its bottom, so the
// top's segment takes it.
double PlacingRatio(double r, double rmin) {
    return r < -1 && rmin > 0 ? HUGE_VAL : r;
}
}  // namespace

void SegmentCoefficients(const CalibPoint& lower, const CalibPoint& upper, bool firstAnchors,
                         int component, double& slope, double& intercept) {
    using namespace fp;
    const CalibPoint& a = firstAnchors ? lower : upper;
    const CalibPoint& b = firstAnchors ? upper : lower;
    double xa, ya, xb, yb;
    CalibXY(a, component, xa, ya);
    CalibXY(b, component, xb, yb);
    slope = Div(Sub(yb, ya), Sub(xb, xa));
    intercept = Sub(ya, Mul(xa, slope));
}

bool SegmentFor(const CalibPoint* p, int n, double r, double rmin, double rmax, CalibPoint& lower,
                CalibPoint& upper) {
    const int segment = SelectSegment(p, n, PlacingRatio(r, rmin), rmin, rmax);
    lower = segment == 0 ? p[0] : p[segment - 2];
    upper = segment == 0 ? p[1] : p[segment - 1];
    return segment == 0;
}

bool CalibBuilder::SegmentPoints(double r, CalibPoint& lower, CalibPoint& upper) {
    std::vector<CalibPoint> points;
    Rewind();
    while (Next()) points.push_back(*Current);
    First();
    return SegmentFor(points.data(), static_cast<int>(points.size()), r, ratioMin_, ratioMax_,
                      lower, upper);
}

bool CalibBuilder::SegmentLine(double r, double& slope, double& intercept, double component) {
    const int comp = component == 0.0 ? 0 : 1;
    const bool inside = !Outside(r);
    CalibPoint lower, upper;
    const bool first = SegmentPoints(r, lower, upper);
    ::SegmentCoefficients(lower, upper, first, comp, slope, intercept);
    return inside;
}

bool CalibBuilder::Below(double r, double bound) {
    return r < bound - kRatioTolerance * std::fabs(bound);
}

bool CalibBuilder::Above(double r, double bound) {
    return r > bound + kRatioTolerance * std::fabs(bound);
}

bool CalibBuilder::Outside(double r) const {
    return OutsideRange(r, ratioMin_, ratioMax_);
}

bool OutsideRange(double r, double rmin, double rmax) {
    return CalibBuilder::Below(r, rmin) || CalibBuilder::Above(r, rmax);
}

bool SolutionOutside(const CalibLines& k, double c1, double c2) {
    return OutsideRange(RatioOf(c1, c2), k.ratioMin, k.ratioMax);
}

namespace {
struct BrokenSolution {
    double c1, c2, ratio;
};

// An amount of each component: neither concentration below zero.
bool Physical(double c1, double c2) {
    return c1 >= 0 && c2 >= 0;
}

// Two segments that meet at a point agree there up to rounding: one answer, not two.
bool SameAnswer(double a1, double a2, double b1, double b2) {
    const auto same = [](double a, double b) {
        return std::fabs(a - b) <= 1e-7 * std::max(std::fabs(a), std::fabs(b));
    };
    return same(a1, b1) && same(a2, b2);
}

// Every segment of the broken line whose own solution selects it again: each is an answer
// the broken line is consistent with.
std::vector<BrokenSolution> ConsistentSolutions(const CalibLines& lines, double h1, double h2,
                                                int n) {
    const CalibPoint* p = lines.points;
    const double rmin = lines.ratioMin, rmax = lines.ratioMax;
    std::vector<BrokenSolution> found;
    for (int segment = 0; segment <= n; ++segment) {
        if (segment == 1) continue;
        // A segment of two equal ratios is never selected by a ratio inside it.
        if (segment == 0 ? p[0].C2byC1 == p[1].C2byC1
                         : p[segment - 2].C2byC1 == p[segment - 1].C2byC1)
            continue;
        const Coefficients k = SegmentLines(p, segment);
        double x1, x2;
        if (k.ZeroSlope() || !SolveSystem(k, h1, h2, x1, x2)) continue;
        const double r = PlacingRatio(RatioOf(x1, x2), rmin);
        if (Holds(p, segment, r, rmin, rmax)) found.push_back({x1, x2, r});
    }
    return found;
}
}  // namespace

std::vector<std::pair<double, double>> OtherBrokenSolutions(const CalibLines& lines, double h1,
                                                            double h2, double c1, double c2) {
    const int n = std::min(lines.n, kMostPoints);
    std::vector<std::pair<double, double>> others;
    if (n < 2) return others;
    for (const BrokenSolution& x : ConsistentSolutions(lines, h1, h2, n)) {
        if (!Physical(x.c1, x.c2) || SameAnswer(x.c1, x.c2, c1, c2)) continue;
        if (std::any_of(others.begin(), others.end(),
                        [&](const auto& o) { return SameAnswer(o.first, o.second, x.c1, x.c2); }))
            continue;
        others.emplace_back(x.c1, x.c2);
    }
    return others;
}

namespace {
// The broken line: the concentrations whose ratio selects the very segment they were solved
// with, neither of them below zero. From the segment of H2 / H1 the solution moves to the
// segment its ratio selects, as the rounds of substitution would, until it stays. That answer
// is given when it is an amount of each component inside the calibrated range; otherwise every
// consistent segment is weighed, and the answer is the physical one inside the range before
// one outside it, the one the path reached before another, the one whose ratio lies nearest
// H2 / H1 before one farther. A negative concentration is never the answer: with no physical
// one the line has none. Consistency is judged within the engine's tolerance, so two segments
// that agree on a shared point give one answer.
bool SolveBroken(const CalibLines& lines, double h1, double h2, double& c1, double& c2) {
    const CalibPoint* p = lines.points;
    const int n = std::min(lines.n, kMostPoints);
    if (n < 2) return false;
    const double rmin = lines.ratioMin, rmax = lines.ratioMax;

    auto select = [&](double r) { return SelectSegment(p, n, r, rmin, rmax); };

    const double r0 = fp::Div(h2, h1);
    bool visited[kMostPoints + 1] = {};
    bool reached = false;
    double x1 = 0, x2 = 0;
    for (int segment = select(r0);;) {
        visited[segment] = true;
        const Coefficients k = SegmentLines(p, segment);
        if (k.ZeroSlope()) return false;
        if (!SolveSystem(k, h1, h2, x1, x2)) break;
        const double r = PlacingRatio(RatioOf(x1, x2), rmin);
        if (Holds(p, segment, r, rmin, rmax)) {
            reached = true;
            break;
        }
        const int next = select(r);
        if (visited[next]) break;
        segment = next;
    }
    if (reached && Physical(x1, x2) && !OutsideRange(RatioOf(x1, x2), rmin, rmax)) {
        c1 = x1, c2 = x2;
        return true;
    }

    // Lower ranks first: outside the range, not the path's, farther from H2 / H1.
    struct Rank {
        bool outside, other;
        double distance;
        bool operator<(const Rank& o) const {
            if (outside != o.outside) return !outside;
            if (other != o.other) return !other;
            return distance < o.distance;
        }
    };
    bool found = false;
    Rank best{};
    for (const BrokenSolution& x : ConsistentSolutions(lines, h1, h2, n)) {
        if (!Physical(x.c1, x.c2)) continue;
        const Rank rank{OutsideRange(x.ratio, rmin, rmax),
                        !(reached && SameAnswer(x.c1, x.c2, x1, x2)), std::fabs(x.ratio - r0)};
        if (!found || rank < best) found = true, best = rank, c1 = x.c1, c2 = x.c2;
    }
    return found;
}
}  // namespace

bool SolveOnLines(const CalibLines& k, bool straight, double h1, double h2, double& c1,
                  double& c2) {
    if (!straight) return SolveBroken(k, h1, h2, c1, c2);
    const Coefficients lines{k.slope[0], k.intercept[0], k.slope[1], k.intercept[1]};
    return !lines.ZeroSlope() && SolveSystem(lines, h1, h2, c1, c2);
}

bool CalibBuilder::Usable(double c1, double c2) {
    return std::fabs(c1) > kZero && std::fabs(c2) > kZero;
}

void CalibBuilder::LoadCalib(const std::vector<CalibRow>& rows) {
    Empty();
    for (const CalibRow& r : rows)
        if (!r.excluded) AddRow(r.v[0], r.v[1], r.v[2], r.v[3]);
    Close();
}
