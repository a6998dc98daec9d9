// The expanded uncertainty of a result at 95 %, from the calibration's own scatter about its
// straight lines (a least-squares calibration line as the standard guides treat it), carried
// through the two-component solve to first order.
#pragma once

#include <string>
#include <vector>

#include "calculate.h"
#include "calibtable.h"
#include "fitted.h"

struct ResultUncertainty {
    bool known = false;
    std::string reason;      // UTF-8, when not known
    double u1 = 0, u2 = 0;   // standard uncertainties of C1 and C2
    double U1 = 0, U2 = 0;   // expanded: t times u
    double correlation = 0;  // of C1 and C2
    double t = 0;            // the two-sided 95 % Student quantile at n - 2 degrees
    int n = 0, m = 1;        // calibration points; injections averaged for the heights
    bool heights = false;    // the heights' own uncertainties are in it (fitted heights)
};

// A result's uncertainty with its heights' own standard uncertainties u1, u2 (a fit's) added:
// carried through the solved equations by their derivatives (taken numerically), combined with
// the calibration's term, and expanded with Student's t at the Welch–Satterthwaite degrees of
// freedom (the heights' counting as many). Heights typed by hand have no u and keep calib.
ResultUncertainty WithHeightUncertainty(const ResultUncertainty& calib,
                                        const FittedCalibration& fitted, bool straight, double h1,
                                        double h2, double u1, double u2);
// What U rests on, in one wording for every place that says it: the window's tooltip,
// "95 %, t = 2.31, n = 10 точек", and the record's line, "± — расширенная неопределенность
// (95 %): прямая линия, n = 10 точек, t = 2,31, m = 1"; each with "; с неопределенностью
// высот подгонки" when the heights' uncertainty is in it. Why there is none when it is not
// known.
std::string UncertaintyBasis(const ResultUncertainty& u);
std::string UncertaintyRecord(const ResultUncertainty& u, bool straight);
// How the basis of U names the heights' uncertainty in it.
constexpr const char* kHeightsInU = "с неопределенностью высот подгонки";
// What the status line adds when U holds the heights' uncertainty.
constexpr const char* kWithHeightsNote = "U учитывает неопределенность высот подгонки.";

// Made once from a table, then asked for each result: the straight lines, their residual
// scatter and the quantile are computed here once.
class UncertaintyModel {
  public:
    // From the fitted calibration the calculation was given: nothing is fitted again.
    explicit UncertaintyModel(const FittedCalibration& fitted);
    ~UncertaintyModel();
    UncertaintyModel(const UncertaintyModel&) = delete;
    UncertaintyModel& operator=(const UncertaintyModel&) = delete;

    // The uncertainty of a result (c1, c2) found with the straight line or the broken line,
    // for heights measured as the mean of m injections.
    ResultUncertainty Of(bool straight, double c1, double c2, int m = 1) const;
    // Half the width of the 95 % confidence band of component k's straight line at x; 0 when
    // there is no band.
    double Band(int component, double x) const;
    bool Known() const { return reason_.empty(); }

  private:
    struct Line {
        double a = 0, b = 0;     // y = a + b x
        double s = 0;            // residual standard deviation
        double mean = 0, S = 0;  // mean of x, sum of squared deviations of x
    };
    std::vector<CalibPoint> points_;  // in ratio order
    double ratioMin_ = 0, ratioMax_ = 0;
    Line line_[2];
    int n_ = 0;
    double t_ = 0;
    std::string reason_;
};

// "n = 4 точки", with the noun agreeing with the number.
std::string PointsText(int n);
// "m = 1 ввод пробы": the injections the heights are means of.
std::string InjectionsText(int m);

// The heights a calculation is given, as values: each height and its standard uncertainty (a
// fit's; 0 for a height typed by hand, whose scatter the calibration's own already holds).
struct SampleHeights {
    double h[2] = {0, 0};
    double u[2] = {0, 0};
};

// One calculation with its uncertainty, worked out once from the heights as values: the
// window shows it, the report prints it, the command line and the batches write it.
struct Calculation {
    SampleHeights heights;
    CalcOutcome result;
    ResultUncertainty u;  // known only when a model was given and the table gives one
};

// The sample against the fitted calibration, and its U from the model (made once for the
// calibration; none: no U) for heights averaged over `replicates` injections. A calibration
// refused for a floating-point fault is refused with its message; a fault while solving ends
// it with the platform's exception.
Calculation CalculateSample(const FittedCalibration& fitted, const UncertaintyModel* model,
                            const SampleHeights& heights, bool straight, int replicates = 1);
