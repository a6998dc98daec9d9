// A small multi-start driver: Levenberg–Marquardt from each starting point in turn, each with
// a cap on its evaluations, keeping the best outcome that passes the rules given. No start
// runs without bound, and none is kept for coming last.
#pragma once

#include <functional>
#include <limits>
#include <vector>

#include "acceptance.h"
#include "emgsum.h"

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

// Runs the starts in order until one leaves a residual sum of squares at or under enough.
MultiStart RunStarts(EmgSum& model, const std::vector<Eigen::VectorXd>& starts,
                     const std::function<FitVerdict(const Eigen::VectorXd&)>& judge, double enough);
