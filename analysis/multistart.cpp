/*
 * Rejects solver stops such as the evaluation cap, so RunStarts skips those starts.
 */
#include "multistart.h"

bool Converged(Eigen::LevenbergMarquardtSpace::Status s) {
    using namespace Eigen::LevenbergMarquardtSpace;
    return s != NotStarted && s != Running && s != ImproperInputParameters &&
           s != TooManyFunctionEvaluation && s != UserAsked;
}
