// The checked arithmetic of the calculation and its errors: an invalid operation, a division
// by zero or an overflow ends the command with the platform's own text, as the floating-point
// unit would; underflow and inexact results pass.
#pragma once

#include <cmath>

#include "exception.h"

class EMathError : public Exception {
    using Exception::Exception;
};
class EInvalidOp : public EMathError {
  public:
    EInvalidOp() : EMathError("Invalid floating point operation") {}
};
class EZeroDivide : public EMathError {
  public:
    EZeroDivide() : EMathError("Floating point division by zero") {}
};
class EOverflow : public EMathError {
  public:
    EOverflow() : EMathError("Floating point overflow") {}
};

namespace fp {
// The checks sit on the calculation's every operation, so the common path is inline and
// only the throwing is out of line.
[[noreturn]] void Fail(double r);
[[noreturn]] void FailDiv(double a);

// A result that came out infinite from finite operands overflowed; a NaN from operands
// that were not NaN came from an invalid operation.
inline double Check(double r, double a, double b) {
    if (!std::isfinite(r) &&
        (std::isnan(r) ? !std::isnan(a) && !std::isnan(b) : std::isfinite(a) && std::isfinite(b)))
        Fail(r);
    return r;
}

inline double Div(double a, double b) {
    if (b == 0.0) FailDiv(a);
    return Check(a / b, a, b);
}
inline double Mul(double a, double b) {
    return Check(a * b, a, b);
}
inline double Add(double a, double b) {
    return Check(a + b, a, b);
}
inline double Sub(double a, double b) {
    return Check(a - b, a, b);
}
}  // namespace fp
