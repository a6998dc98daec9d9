/*
 * Tests a calibration on its own rows: each row's heights are solved through the calibration as it
 * stands, then through one fitted without that row. CheckCalibration compares both answers with
 * the typed concentrations and gathers the remarks into one message. CheckRowTexts turns a checked
 * row into cells in the order of CheckHeadings.
 */
#include "calibcheck.h"

#include <cmath>
#include <tuple>

#include "ansistring.h"
#include "calculate.h"
#include "fperror.h"
#include "numbertext.h"
#include "shown.h"

namespace {
// The row's heights through a calibration: false, with why, when it or the solution refuses;
// the broken line's other answers, when it has several, in doubt.
bool Through(const FittedCalibration& calib, bool straight, const double v[4], double c[2],
             std::string& why, std::string& doubt) {
    // A refusal comes either as an outcome that is not ok or as an exception; both end as false
    // with the reason in why, and c is left untouched.
    try {
        const CalcOutcome r = SolveHeights(calib, v[1], v[3], straight);
        if (!r.ok) {
            why = r.refusal;
            return false;
        }
        c[0] = r.c1, c[1] = r.c2;
        if (!r.others.empty()) doubt = SeveralAnswersText(r.c1, r.c2, r.others, kCommaStyle);
        return true;
    } catch (const EMathError& e) {
        why = e.Message.str();
        return false;
    }
}

double Deviation(double calculated, double typed) {
    // In percent of the typed value: 4.2 against 4 gives 5. A typed zero gives NAN, which fails
    // the comparison with the tolerance and so never marks a row.
    return typed != 0 ? 100 * (calculated - typed) / typed : NAN;
}
}  // namespace

bool CalibrationCheck::AllWithin() const {
    // A check without rows counts as within.
    for (const CheckedRow& r : rows)
        if (!r.Within()) return false;
    return true;
}

CalibrationCheck CheckCalibration(const FittedCalibration& fitted, bool straight,
                                  double tolerance) {
    CalibrationCheck check;
    check.tolerance = tolerance;
    // One copy of the rows whose marks change: a calibration of ten rows and ten without
    // one of them in well under a frame.
    std::vector<CalibRow> without = fitted.rows;
    for (std::size_t i = 0; i < fitted.rows.size(); ++i) {
        const double* v = fitted.rows[i].v.data();
        CheckedRow r;
        r.row = fitted.rows[i].number;
        r.typed[0] = v[0], r.typed[1] = v[2];
        r.excluded = fitted.rows[i].excluded;
        std::string said[2], doubt[2];
        r.back = Through(fitted, straight, v, r.backC, said[0], doubt[0]);
        if (r.excluded) {
            // Not in the calibration: the one without it is the one as it stands.
            r.loo = r.back;
            said[1] = said[0];
            doubt[1] = doubt[0];
            for (int k = 0; k < 2; ++k) r.looC[k] = r.backC[k];
        } else {
            without[i].excluded = true;
            r.loo = Through(FitCalibration(without), straight, v, r.looC, said[1], doubt[1]);
            // The mark is taken back so that the next fit leaves out just its own row, besides
            // those already excluded.
            without[i].excluded = false;
        }
        // One component beyond the tolerance, either way, is enough. At a tolerance of 5, -6 is
        // outside and 5 is not; an answer that was refused does not count.
        for (int k = 0; k < 2; ++k) {
            r.backDev[k] = Deviation(r.backC[k], r.typed[k]);
            r.looDev[k] = Deviation(r.looC[k], r.typed[k]);
            if ((r.back && std::fabs(r.backDev[k]) > tolerance) ||
                (r.loo && std::fabs(r.looDev[k]) > tolerance))
                r.outside = true;
        }
        std::vector<std::string> notes;
        if (r.excluded) notes.push_back("исключена");
        if (r.outside) notes.push_back("вне допуска");
        if (!r.back) notes.push_back(said[0]);
        // Told only when the full calibration gave an answer, as otherwise its own refusal is
        // already noted.
        if (r.back && !r.loo) notes.push_back("без строки: " + said[1]);
        if (!doubt[0].empty()) notes.push_back(doubt[0]);
        if (!doubt[1].empty() && doubt[1] != doubt[0]) notes.push_back("без строки: " + doubt[1]);
        for (const std::string& n : notes) r.message += (r.message.empty() ? "" : "; ") + n;
        check.rows.push_back(r);
    }
    return check;
}

std::vector<std::string> CheckHeadings() {
    return {"№",          "C1",     "C2",     "C1 обр.",        "C2 обр.",       "Откл. 1, %",
            "Откл. 2, %", "C1 без", "C2 без", "Откл. 1 без, %", "Откл. 2 без, %"};
}

std::vector<std::string> CheckRowTexts(const CheckedRow& r, NumberStyle style) {
    // Row 3 both outside and excluded reads "3 ! ×".
    std::vector<std::string> cells{std::to_string(r.row) + (r.outside ? " !" : "") +
                                   (r.excluded ? " ×" : "")};
    for (double c : r.typed) cells.push_back(RecordResultText(c, style));
    // Each pass adds two concentrations and two deviations, first as it stands, then without the
    // row. A refused answer leaves four blank cells, so that the count stays at 11, as in the
    // headings.
    for (const auto& [has, c, dev] :
         {std::tuple{r.back, r.backC, r.backDev}, std::tuple{r.loo, r.looC, r.looDev}}) {
        for (int k = 0; k < 2; ++k) cells.push_back(has ? RecordResultText(c[k], style) : "");
        for (int k = 0; k < 2; ++k) cells.push_back(has ? DeviationText(dev[k], style) : "");
    }
    return cells;
}
