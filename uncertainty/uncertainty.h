// The expanded uncertainty of a result at 95 %, from the calibration's own scatter about its
// straight lines (a least-squares calibration line as the standard guides treat it), carried
// through the two-component solve to first order.
#pragma once

#include <string>
#include <vector>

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
};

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
