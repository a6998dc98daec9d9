// A small multi-start driver: Levenberg–Marquardt from each starting point in turn, each with
// a cap on its evaluations, keeping the best outcome that passes the rules given. No start
// runs without bound, and none is kept for coming last. Any model Eigen's solver takes will
// do: the shared-shape sum and the sum of components of their own shapes both run on it.
#pragma once

#include <Eigen/Dense>
#include <cmath>
#include <functional>
#include <limits>
#include <unsupported/Eigen/LevenbergMarquardt>
#include <vector>

#include "acceptance.h"

struct StartOutcome {
    bool converged = false;
    Eigen::VectorXd x;
    double ssr = std::numeric_limits<double>::infinity();  // the residuals' sum of squares
    FitVerdict verdict;                                    // the rules' word on it
};

struct MultiStart {
    StartOutcome best;     // the lowest residual that passes; not converged when none did
    StartOutcome closest;  // the lowest residual of any converged start, for why none passed
    int starts = 0;        // starts tried
};

constexpr int kMaxEvaluations = 200;  // per start
// A start has ended when a step gains less than this share of the sum of squares: what is left
// moves no parameter by a hundredth of its own uncertainty, and a shape that leans on a bound of
// its range (a tail drawn towards none) would otherwise creep on until the cap.
constexpr double kLeastGain = 1e-6;

// Whether the solver stopped on a minimum rather than for a limit or a fault.
bool Converged(Eigen::LevenbergMarquardtSpace::Status s);

// Runs the starts in order until one leaves a residual sum of squares at or under enough.
template <class Model>
MultiStart RunStarts(Model& model, const std::vector<Eigen::VectorXd>& starts,
                     const std::function<FitVerdict(const Eigen::VectorXd&)>& judge,
                     double enough) {
    MultiStart m;
    for (const Eigen::VectorXd& start : starts) {
        Eigen::VectorXd x = start;
        ++m.starts;
        Eigen::LevenbergMarquardt<Model> lm(model);
        lm.setMaxfev(kMaxEvaluations);
        lm.setFtol(kLeastGain);
        StartOutcome o;
        o.converged = Converged(lm.minimize(x));
        if (!o.converged) continue;
        o.x = x;
        o.ssr = lm.fvec().squaredNorm();  // the residuals at x, as the fit left them
        if (!std::isfinite(o.ssr)) continue;
        o.verdict = judge(x);
        if (o.ssr < m.closest.ssr) m.closest = o;
        // A second start that passes and ends where the best did has found the same minimum:
        // the starts lie in one basin, and the rest would end there too.
        const bool again = m.best.converged && o.verdict.Ok() &&
                           std::fabs(o.ssr - m.best.ssr) <= 1e-6 * m.best.ssr;
        if (BetterStart(o.converged, o.verdict.Ok(), o.ssr, m.best.ssr)) m.best = o;
        // A fit down to the noise leaves nothing for another start to find.
        if (again || (m.best.converged && m.best.ssr <= enough)) break;
    }
    return m;
}
