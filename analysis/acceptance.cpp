/*
 * Puts the figures of a fitted cluster through separate rules, each returning a verdict that
 * starts out accepted and takes at most one fault. The judges share no state and do not call one
 * another, so their order is the caller's to choose. TopShift prepares the figure JudgeTop takes,
 * and the two statistics of residual signs both rest on CountSigns. The judges leave a verdict's
 * region and count at zero, while FaultText reads both, so these have to be filled in before the
 * text is made.
 */
#include "acceptance.h"

#include <cmath>

#include "numbertext.h"
#include "shown.h"

// With du 0.04 and halfLength 1, sigma may run from 0.01 to 2 and tau up to 4, the limits
// included. Narrowness is tested first, so a tiny sigma with a huge tau is reported as too narrow.
FitVerdict JudgeShape(double sigma, double tau, double du, double halfLength) {
    FitVerdict v;
    if (sigma < du / 4)
        v.fault = FitFault::NarrowerThanStep;
    else if (sigma > 2 * halfLength || tau > 4 * halfLength)
        v.fault = FitFault::WiderThanRegion;
    return v;
}

FitVerdict JudgePeak(int k, const PeakFigures& p, const PeakWindow& w) {
    FitVerdict v;
    v.peak = k;
    // The negated comparison also refuses a NaN height. The noise and apex rules are reached only
    // by a height that passed here.
    if (!(p.height > 1e-9 * p.range))
        v.fault = FitFault::HeightNotPositive;
    else if (p.height < kDetectionLimit * p.noise)
        v.fault = FitFault::BelowNoise, v.value = p.height, v.limit = p.noise;
    else if (p.apex < w.From() - p.slack || p.apex > w.To() + p.slack)
        v.fault = FitFault::ApexOutside, v.value = p.apex;
    return v;
}

FitVerdict JudgeUncertainty(int k, double height, double u) {
    FitVerdict v;
    v.peak = k;
    v.value = height, v.limit = u;
    // A NaN or infinite u ends here, since it is not less than the height. For a height of 100, u
    // = 3 passes this test but exceeds 2.5 and is Imprecise; u = 2 is accepted.
    if (!(u < height))
        v.fault = FitFault::Uncertain;
    else if (u > kPrecisionLimit * height)
        v.fault = FitFault::Imprecise;
    return v;
}

FitVerdict JudgeShapeShift(int k, double height, double shift) {
    FitVerdict v;
    v.peak = k;
    // The shift may have either sign. A height of 200 moved by -6 exceeds the allowed 5 and is
    // reported as 3 percent.
    if (std::fabs(shift) > kPrecisionLimit * height)
        v.fault = FitFault::ShapeUndetermined, v.value = 100 * std::fabs(shift) / height;
    return v;
}

double TopShift(double meanResidual, double noise, int points) {
    // Two standard errors of the mean: with noise 1 and 16 points that is 0.5, so a mean residual
    // of -0.8 leaves 0.3. The lower bound of one point avoids a division by zero.
    const double explained = 2 * noise / std::sqrt(std::max(1, points));
    return std::max(0.0, std::fabs(meanResidual) - explained);
}

FitVerdict JudgeTop(int k, double topShift, double height) {
    FitVerdict v;
    v.peak = k;
    if (topShift > kPrecisionLimit * height)
        v.fault = FitFault::TopMisfit, v.value = 100 * topShift / height;
    return v;
}

// The strict comparison keeps the earlier of two equal starts and never lets a NaN residual win.
bool BetterStart(bool converged, bool passes, double ssr, double bestSsr) {
    return converged && passes && ssr < bestSsr;
}

namespace {
// The counts are doubles so that the formulas below divide without truncation. RunsZ unpacks them
// by position, so the order of the fields matters.
struct Signs {
    double plus = 0, minus = 0, runs = 0;
};
Signs CountSigns(const std::vector<double>& residual) {
    Signs s;
    int last = 0;
    for (double r : residual) {
        const int sign = r > 0 ? 1 : r < 0 ? -1 : 0;
        // A zero leaves last as it was, so it does not break a run: plus, zero, plus is one run.
        if (sign == 0) continue;
        (sign > 0 ? s.plus : s.minus) += 1;
        if (sign != last) s.runs += 1, last = sign;
    }
    return s;
}
}  // namespace

double IndependentShare(const std::vector<double>& residual) {
    const Signs s = CountSigns(residual);
    const double n = s.plus + s.minus;
    // Twelve signed points in 3 runs give 0.5; four alternating ones would give 2 and are capped
    // at 1. A residual without signs counts as fully independent.
    return n > 0 ? std::min(1.0, 2 * std::max(s.runs, 1.0) / n) : 1;
}

double RunsZ(const std::vector<double>& residual) {
    const auto [plus, minus, runs] = CountSigns(residual);
    const double n = plus + minus;
    // With one sign missing or fewer than three signed points the test says nothing, and 0 reads
    // as no evidence of a pattern.
    if (plus < 1 || minus < 1 || n < 3) return 0;
    // Mean and variance of the run count if the signs fell in random order. Five plus and five
    // minus in 2 runs give mean 6, variance 20/9 and z about -2.7; a negative z means longer runs
    // than chance gives.
    const double mean = 2 * plus * minus / n + 1;
    const double variance = (mean - 1) * (mean - 2) / (n - 1);
    return variance > 0 ? (runs - mean) / std::sqrt(variance) : 0;
}

namespace {
// The windows' peaks by their number; the others are their neighbours.
std::string PeakName(const FitVerdict& v) {
    return v.peak < 2 ? "пика " + std::to_string(v.peak + 1) : std::string("соседнего пика");
}
std::string Region(const FitVerdict& v) {
    return "в области " + MinutesText(v.from, kCommaStyle) + "–" + MinutesText(v.to, kCommaStyle) +
           " мин ";
}
}  // namespace

std::string FaultText(const FitVerdict& v, const PeakWindow windows[2]) {
    // The count is points, starts or peaks depending on the fault, so crowded is used only by the
    // three faults where it means peaks.
    const std::string n = std::to_string(v.count);
    // A refusal where the data show more peaks than a region takes names the region.
    const std::string crowded =
        v.count > 0 ? "; " + Region(v) + "уже " + n + " пиков, больше подгонка не берет" : "";
    switch (v.fault) {
        case FitFault::None:
            return {};
        case FitFault::BadWindow:
            return "окно пика задано неверно.";
        case FitFault::EmptyWindows:
            return "в окнах нет точек сигнала.";
        case FitFault::TooFewPoints:
            return Region(v) + n + " точек сигнала, нужно не меньше " +
                   std::to_string(static_cast<int>(v.limit)) + ".";
        case FitFault::FlatSignal:
            return "сигнал в области не меняется, высоты не положительны.";
        case FitFault::NoPointsInWindow:
            return "в окне " + std::to_string(v.peak + 1) + " нет точек сигнала.";
        case FitFault::NoRise:
            return "сигнал не поднимается над базовой линией.";
        case FitFault::NotConverged:
            return "подгонка не сошлась за " + std::to_string(static_cast<int>(v.limit)) +
                   " вычислений ни из одного из " + n + " начальных приближений.";
        case FitFault::HeightNotPositive:
            return "высота " + PeakName(v) + " не положительна.";
        case FitFault::BelowNoise:
            return "высота " + PeakName(v) + " (" + HeightText(v.value, kCommaStyle) +
                   ") не выше шума (" + HeightText(v.limit, kCommaStyle) + ").";
        // The peak indexes windows here, so this fault must carry 0 or 1.
        case FitFault::ApexOutside:
            return "вершина " + PeakName(v) + " (" + MinutesText(v.value, kCommaStyle) +
                   " мин) вне окна " + SpanText(windows[v.peak]) + ".";
        case FitFault::NarrowerThanStep:
            return "форма пиков на пределе: пики уже шага записи сигнала.";
        case FitFault::WiderThanRegion:
            return "форма пиков на пределе: пики шире области подгонки.";
        // An infinite u is left out of the text instead of being printed as a number.
        case FitFault::Uncertain:
            return "высота " + PeakName(v) + " (" + HeightText(v.value, kCommaStyle) +
                   ") не определена: ее неопределенность " +
                   (std::isfinite(v.limit) ? "(" + HeightText(v.limit, kCommaStyle) + ") " : "") +
                   "не меньше ее самой.";
        // Here limit is still in signal units and becomes a percentage; the next two faults arrive
        // with value already in percent.
        case FitFault::Imprecise:
            return "высота " + PeakName(v) + " (" + HeightText(v.value, kCommaStyle) +
                   ") определена неточно: ± " +
                   DeviationText(100 * v.limit / v.value, kCommaStyle) + " %, больше " +
                   DeviationText(100 * kPrecisionLimit, kCommaStyle) + " %" + crowded + ".";
        case FitFault::ShapeUndetermined:
            return "высота " + PeakName(v) + " зависит от формы пиков: модели формы, одинаково " +
                   "близкие к сигналу, расходятся на " + DeviationText(v.value, kCommaStyle) +
                   " % высоты, больше " + DeviationText(100 * kPrecisionLimit, kCommaStyle) + " %" +
                   crowded + ".";
        case FitFault::TopMisfit:
            return "подгонка не описывает вершину " + PeakName(v) +
                   ": вершина сигнала отходит от нее на " +
                   DeviationText(std::fabs(v.value), kCommaStyle) + " % высоты, больше " +
                   DeviationText(100 * kPrecisionLimit, kCommaStyle) + " %" + crowded + ".";
    }
    return {};
}
