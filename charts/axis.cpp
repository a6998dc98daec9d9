#include "axis.h"

#include <QString>
#include <QValueAxis>
#include <cmath>
#include <initializer_list>

namespace {
// The smallest of the multiples times a power of ten that cuts span into at most count parts.
double StepOf(double span, int count, std::initializer_list<double> multiples) {
    if (!(span > 0) || !std::isfinite(span) || count < 1) return 1;
    const double raw = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double m : multiples)
        if (m * power >= raw * (1 - 1e-9)) return m * power;
    return 10 * power;
}
}  // namespace

double RoundStep(double span, int ticks) {
    return StepOf(span, ticks, {1.0, 2.0, 5.0});
}

namespace {
// The decimals a step's labels need: a step of 2.5 times a power of ten one more.
int DecimalsOf(double step) {
    const double power = std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    const bool quarter = std::fabs(step / power - 2.5) < 1e-9;
    return std::max(0, -static_cast<int>(std::floor(std::log10(step) + 1e-9)) + (quarter ? 1 : 0));
}
}  // namespace

std::pair<double, int> NiceStep(double span, int count) {
    const double step = StepOf(span, count, {1.0, 2.0, 2.5, 5.0});
    return {step, DecimalsOf(step)};
}

void SetRoundAxis(QValueAxis* axis, double from, double to, int ticks, bool quarters) {
    if (!(to > from)) return;
    const double step = quarters ? NiceStep(to - from, ticks).first : RoundStep(to - from, ticks);
    SetAxis(axis, from, to, step, 0, DecimalsOf(step));
}

void SetAxis(QValueAxis* axis, double from, double to, double step, double anchor, int decimals) {
    if (!(to > from) || !(step > 0) || !std::isfinite(from) || !std::isfinite(to)) return;
    // A step too fine for the range is coarsened: no range may ask for thousands of ticks.
    constexpr double kMostTicks = 40;
    while ((to - from) / step > kMostTicks) step *= 10;
    axis->setTickType(QValueAxis::TicksFixed);
    axis->setRange(from, to);
    axis->setTickAnchor(anchor);
    axis->setTickInterval(step);
    axis->setLabelFormat(QString("%.%1f").arg(decimals));
    axis->setTickType(QValueAxis::TicksDynamic);
}

double TicksHeld(const QValueAxis* axis) {
    if (axis->tickType() != QValueAxis::TicksDynamic || !(axis->tickInterval() > 0))
        return axis->tickCount();
    return (axis->max() - axis->min()) / axis->tickInterval();
}
