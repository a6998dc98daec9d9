// The platform's exception family and the checked arithmetic of the calculation: an invalid
// operation, a division by zero or an overflow ends the command with the platform's own
// text, as the floating-point unit would; underflow and inexact results pass.
#pragma once

#include <exception>

#include "ansistring.h"

class Exception : public std::exception {
  public:
    explicit Exception(AnsiString msg) : Message(std::move(msg)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};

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
double Div(double a, double b);
double Mul(double a, double b);
double Add(double a, double b);
double Sub(double a, double b);
}  // namespace fp
