/*
 * Picks which exception a failed checked operation throws.
 */
#include "fperror.h"

namespace fp {

void Fail(double r) {
    if (std::isnan(r)) throw EInvalidOp();
    throw EOverflow();
}

void FailDiv(double a) {
    // 0/0 is invalid; 5/0 is a zero divide.
    if (a == 0.0 || std::isnan(a)) throw EInvalidOp();
    throw EZeroDivide();
}

}  // namespace fp
