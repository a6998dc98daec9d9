// The calibration: the table of calibration points, the two models (one straight line per
// component, or the segment between neighbouring points) and the solver for the two
// concentrations.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "calibtable.h"
#include "recordtable.h"

// Records follow their one-byte status in the table's block, so a point is not aligned for
// a double: the record is packed, and the compiler reads its fields byte-safely.
struct __attribute__((packed)) CalibPoint {
    double C2byC1;
    double H1byC1;
    double C1byC2;
    double H2byC2;
};
static_assert(sizeof(CalibPoint) == 32 && alignof(CalibPoint) == 1);

// A magnitude not above the smallest normal float counts as zero.
constexpr double kZero = 1.17549435e-38;
// Ratios computed from the table and from a solution differ by rounding: one within this
// relative distance of a bound (an end of the range, a point of the broken line) is on it.
constexpr double kRatioTolerance = 1e-9;

// The fitted lines and the points in ratio order, as the solver reads them; the points are
// borrowed, not owned.
struct CalibLines {
    const CalibPoint* points = nullptr;
    int n = 0;
    double ratioMin = 0, ratioMax = 0;
    double slope[2] = {0, 0}, intercept[2] = {0, 0};
};

// The two concentrations for two heights, by the straight lines or the broken line; false,
// with c1 and c2 as they were, when the lines cannot tell the components apart. The straight
// lines have one solution, given whatever its sign. The broken line's answer is a solution of
// a segment that its own ratio selects with neither concentration below zero, one inside the
// calibrated range before one outside it; false when it holds no such solution.
bool SolveOnLines(const CalibLines& k, bool straight, double h1, double h2, double& c1, double& c2);
// The broken line's other answers for two heights: the solutions of every segment that its
// own ratio selects, with neither concentration below zero, besides (c1, c2), the one the
// solver gave. Empty when that one is the only such answer.
std::vector<std::pair<double, double>> OtherBrokenSolutions(const CalibLines& lines, double h1,
                                                            double h2, double c1, double c2);
// A ratio beyond the calibrated range [rmin, rmax] by more than the tolerance.
bool OutsideRange(double r, double rmin, double rmax);
// A solution whose ratio C2 / C1 lies so.
bool SolutionOutside(const CalibLines& k, double c1, double c2);

class CalibBuilder final : public TypedRecordTable<CalibPoint> {
  public:
    CalibBuilder() { Allocate(30, 40, sizeof(CalibPoint)); }

    // Building the points: empty, add each complete row, close (sort and take the range).
    void Empty();
    void AddRow(double c1, double h1, double c2, double h2);
    // A row makes a point only when neither concentration is zero (not above the bound).
    static bool Usable(double c1, double c2);
    void Close();

    bool FitLine(int component);
    bool SegmentLine(double r, double& slope, double& intercept, double component);
    // The broken line's two points for the ratio r, the lower ratio first; true when the first
    // of them anchors the line (below the range and at its lower end). Moves the cursor.
    bool SegmentPoints(double r, CalibPoint& lower, CalibPoint& upper);
    // A ratio beyond the calibrated range by more than the tolerance.
    bool Outside(double r) const;
    static bool Below(double r, double bound);
    static bool Above(double r, double bound);
    // The complete rows read from the table, those not left out, become the points.
    void LoadCalib(const std::vector<CalibRow>& rows);

    // What FitLine found for component k (0 or 1): its straight line and the worst
    // deviation from it, percent; and the calibrated range of C2 / C1 Close found.
    double Slope(int k) const { return slope_[k]; }
    double Intercept(int k) const { return intercept_[k]; }
    double MaxDev(int k) const { return maxDev_[k]; }
    double RatioMin() const { return ratioMin_; }
    double RatioMax() const { return ratioMax_; }

  private:
    double slope_[2] = {0, 0}, intercept_[2] = {0, 0}, maxDev_[2] = {0, 0};
    double ratioMin_ = 0, ratioMax_ = 0;
};

// A point's abscissa and ordinate for a component's line: C2/C1 and H1/C1 for the first
// (component 0), C1/C2 and H2/C2 for the second.
void CalibXY(const CalibPoint& p, int component, double& x, double& y);

// The line through a segment's two points for one component, anchored at the first of them
// when firstAnchors (as SegmentFor says), else at the second. A segment of two equal ratios
// divides by zero, which the floating-point check turns into the command's error.
void SegmentCoefficients(const CalibPoint& lower, const CalibPoint& upper, bool firstAnchors,
                         int component, double& slope, double& intercept);

// The broken line's segment for the ratio r among n points sorted by C2/C1 (n >= 2): its two
// points, the lower ratio first; true when the first of them anchors the line (below the
// range and at its lower end). Above the range, the segment that ends at its top.
bool SegmentFor(const CalibPoint* p, int n, double r, double rmin, double rmax, CalibPoint& lower,
                CalibPoint& upper);

// The deviation of a point from a line, relative to its own ordinate, in percent: what
// «Совет», the plot and the report call the worst deviation.
double Deviation(double x, double y, double slope, double intercept);
