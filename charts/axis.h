// Value axes set in one way for every chart of the program: a new range and its ticks never
// leave the axis, even for a moment, with more than a few dozen ticks to build.
#pragma once

#include <utility>

class QValueAxis;

// An axis step of 1, 2 or 5 times a power of ten that cuts the span into about `ticks` parts.
double RoundStep(double span, int ticks = 5);

// A step of 1, 2, 2.5 or 5 times a power of ten for about `count` ticks over span, and the
// decimals its labels need.
std::pair<double, int> NiceStep(double span, int count);

// Shows [from, to] with ticks at round values: a step of 1, 2 or 5 times a power of ten (2.5
// too, with quarters) for about `ticks` ticks, labelled with the decimals the step needs.
void SetRoundAxis(QValueAxis* axis, double from, double to, int ticks, bool quarters);

// Shows [from, to] with ticks every step from anchor, labelled with `decimals` decimals. The
// ticks are counted while the axis holds the new range and the old interval, or the old
// range and the new interval; so it is switched to a fixed count of ticks around the change.
void SetAxis(QValueAxis* axis, double from, double to, double step, double anchor, int decimals);

// The most ticks an axis would draw now: its range over its interval, for dynamic ticks.
double TicksHeld(const QValueAxis* axis);
