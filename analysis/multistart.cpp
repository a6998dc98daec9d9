#include "multistart.h"

#include <cmath>

namespace {
bool Converged(Eigen::LevenbergMarquardtSpace::Status s) {
    using namespace Eigen::LevenbergMarquardtSpace;
    return s != NotStarted && s != Running && s != ImproperInputParameters &&
           s != TooManyFunctionEvaluation && s != UserAsked;
}
}  // namespace

MultiStart RunStarts(EmgSum& model, const std::vector<Eigen::VectorXd>& starts,
                     const std::function<FitVerdict(const Eigen::VectorXd&)>& judge,
                     double enough) {
    MultiStart m;
    for (const Eigen::VectorXd& start : starts) {
        Eigen::VectorXd x = start;
        ++m.starts;
        Eigen::LevenbergMarquardt<EmgSum> lm(model);
        lm.setMaxfev(kMaxEvaluations);
        StartOutcome o;
        o.converged = Converged(lm.minimize(x));
        if (!o.converged) continue;
        o.x = x;
        o.ssr = lm.fvec().squaredNorm();  // the residuals at x, as the fit left them
        if (!std::isfinite(o.ssr)) continue;
        o.verdict = judge(x);
        if (o.ssr < m.closest.ssr) m.closest = o;
        if (BetterStart(o.converged, o.verdict.Ok(), o.ssr, m.best.ssr)) m.best = o;
        // A fit down to the noise leaves nothing for another start to find.
        if (m.best.converged && m.best.ssr <= enough) break;
    }
    return m;
}
