#include "fperror.h"

#include <cmath>

namespace fp {

namespace {
// A result that came out infinite from finite operands overflowed; a NaN from operands
// that were not NaN came from an invalid operation.
double Check(double r, double a, double b) {
    if (std::isnan(r) && !std::isnan(a) && !std::isnan(b)) throw EInvalidOp();
    if (std::isinf(r) && std::isfinite(a) && std::isfinite(b)) throw EOverflow();
    return r;
}
}  // namespace

double Div(double a, double b) {
    if (b == 0.0) {
        if (a == 0.0 || std::isnan(a)) throw EInvalidOp();
        throw EZeroDivide();
    }
    return Check(a / b, a, b);
}

double Mul(double a, double b) {
    return Check(a * b, a, b);
}
double Add(double a, double b) {
    return Check(a + b, a, b);
}
double Sub(double a, double b) {
    return Check(a - b, a, b);
}

}  // namespace fp
