#include "pairfit.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <limits>
#include <unsupported/Eigen/LevenbergMarquardt>

#include "chromfile.h"
#include "numbers.h"
#include "shown.h"

namespace {
// A millionth of the signal's range: the least noise the fit counts with, where a signal
// without noise, stored as floats, is reproduced as well as it can be.
constexpr double kLeastNoise = 1e-6;
constexpr double kSqrtPi = 1.7724538509055159;
constexpr double kSqrt2Pi = 2.5066282746310002;
constexpr double kSqrt2 = 1.4142135623730951;

// Parameters, in normalised units: the baseline, each peak's area and centre, the shared
// shape as logarithms so that σ and τ stay positive.
enum { kB0, kB1, kA1, kMu1, kA2, kMu2, kLogSigma, kLogTau, kParams };
constexpr int kArea[2] = {kA1, kA2}, kCentre[2] = {kMu1, kMu2};

constexpr int kMinPoints = 16;
constexpr int kMaxEvaluations = 200;  // per start
constexpr double kLogLimit = 30;      // beyond this a shape is no shape at all
// Below this τ/σ the closed-form derivatives cancel; they are taken numerically there.
constexpr double kSmallRatio = 0.1;

// exp(z²) erfc(z) for z >= 0, without overflow.
double Erfcx(double z) {
    if (z < 25) return std::exp(z * z) * std::erfc(z);
    const double r = 1 / (z * z);
    return (1 - r / 2 * (1 - 1.5 * r * (1 - 2.5 * r))) / (z * kSqrtPi);
}

struct Emg {
    double g = 0, dmu = 0, dsigma = 0, dtau = 0;
};

double Shape(double t, double mu, double s, double tau) {
    const double x = t - mu;
    const double z = (s / tau - x / s) / kSqrt2;
    // Where z >= 0 the exponential alone would overflow: the Gaussian times erfcx instead.
    if (z >= 0) return std::exp(-x * x / (2 * s * s)) * Erfcx(z) / (2 * tau);
    return std::exp(s * s / (2 * tau * tau) - x / tau) * std::erfc(z) / (2 * tau);
}

Emg ShapeAndSlopes(double t, double mu, double s, double tau) {
    Emg e;
    e.g = Shape(t, mu, s, tau);
    if (tau < kSmallRatio * s) {
        constexpr double h = 1e-6;
        e.dmu = (Shape(t, mu + h * s, s, tau) - Shape(t, mu - h * s, s, tau)) / (2 * h * s);
        e.dsigma = (Shape(t, mu, s * (1 + h), tau) - Shape(t, mu, s * (1 - h), tau)) / (2 * h * s);
        e.dtau = (Shape(t, mu, s, tau * (1 + h)) - Shape(t, mu, s, tau * (1 - h))) / (2 * h * tau);
        return e;
    }
    const double x = t - mu;
    const double k = std::exp(-x * x / (2 * s * s)) / (tau * kSqrt2Pi);
    e.dmu = e.g / tau - k / s;
    e.dsigma = e.g * s / (tau * tau) - k * (1 / tau + x / (s * s));
    e.dtau = -e.g / tau + e.g * (x / (tau * tau) - s * s / (tau * tau * tau)) + k * s / (tau * tau);
    return e;
}

double Sigma(const Eigen::VectorXd& x) {
    return std::exp(std::clamp(x[kLogSigma], -kLogLimit, kLogLimit));
}
double Tau(const Eigen::VectorXd& x) {
    return std::exp(std::clamp(x[kLogTau], -kLogLimit, kLogLimit));
}

// The residuals (model minus signal) over the region and their Jacobian.
struct PairModel : Eigen::DenseFunctor<double> {
    const std::vector<double>& u;
    const std::vector<double>& v;
    PairModel(const std::vector<double>& uu, const std::vector<double>& vv)
        : DenseFunctor<double>(kParams, static_cast<int>(uu.size())), u(uu), v(vv) {}

    int operator()(const Eigen::VectorXd& x, Eigen::VectorXd& f) const {
        const double s = Sigma(x), tau = Tau(x);
        for (std::size_t i = 0; i < u.size(); ++i) {
            double m = x[kB0] + x[kB1] * u[i];
            for (int k = 0; k < 2; ++k) m += x[kArea[k]] * Shape(u[i], x[kCentre[k]], s, tau);
            const double r = m - v[i];
            // A step into nonsense is turned back by a residual it cannot accept.
            f[static_cast<Eigen::Index>(i)] = std::isfinite(r) ? r : 1e10;
        }
        return 0;
    }

    int df(const Eigen::VectorXd& x, Eigen::MatrixXd& J) const {
        const double s = Sigma(x), tau = Tau(x);
        for (std::size_t i = 0; i < u.size(); ++i) {
            const auto row = static_cast<Eigen::Index>(i);
            J(row, kB0) = 1;
            J(row, kB1) = u[i];
            double ds = 0, dt = 0;
            for (int k = 0; k < 2; ++k) {
                const Emg e = ShapeAndSlopes(u[i], x[kCentre[k]], s, tau);
                const double a = x[kArea[k]];
                J(row, kArea[k]) = e.g;
                J(row, kCentre[k]) = a * e.dmu;
                ds += a * e.dsigma;
                dt += a * e.dtau;
            }
            J(row, kLogSigma) = s * ds;
            J(row, kLogTau) = tau * dt;
        }
        if (!J.allFinite()) J = J.unaryExpr([](double d) { return std::isfinite(d) ? d : 0.0; });
        return 0;
    }
};

// Where a unit-area EMG of this shape peaks, relative to its μ, and its value there: the
// curve is log-concave, so a golden section finds the one maximum.
std::pair<double, double> Mode(double s, double tau) {
    double a = -s, b = tau + 2 * s;
    const double r = (std::sqrt(5.0) - 1) / 2;
    double c = b - r * (b - a), d = a + r * (b - a);
    double fc = Shape(c, 0, s, tau), fd = Shape(d, 0, s, tau);
    for (int i = 0; i < 80 && b - a > 1e-12 * (s + tau); ++i) {
        if (fc < fd) {
            a = c, c = d, fc = fd;
            d = a + r * (b - a);
            fd = Shape(d, 0, s, tau);
        } else {
            b = d, d = c, fd = fc;
            c = b - r * (b - a);
            fc = Shape(c, 0, s, tau);
        }
    }
    const double at = (a + b) / 2;
    return {at, Shape(at, 0, s, tau)};
}

// The half-height width of the taller apex of the two windows, in minutes, measured on the
// whole signal above the lowest point near the pair; 0 when the windows hold no points.
double HalfHeightWidth(const Chromatogram& c, const PeakWindow w[2]) {
    const auto& t = c.times;
    const auto& y = c.signal;
    std::size_t apex = t.size();
    double span = 0;
    for (int k = 0; k < 2; ++k) {
        span = std::max(span, 2 * w[k].halfWidth);
        const auto a = std::lower_bound(t.begin(), t.end(), w[k].From());
        const auto b = std::upper_bound(t.begin(), t.end(), w[k].To());
        for (auto i = static_cast<std::size_t>(a - t.begin());
             i < static_cast<std::size_t>(b - t.begin()); ++i)
            if (apex == t.size() || y[i] > y[apex]) apex = i;
    }
    if (apex == t.size()) return 0;
    const double from = std::min(w[0].From(), w[1].From()) - 4 * span,
                 to = std::max(w[0].To(), w[1].To()) + 4 * span;
    const auto a = std::lower_bound(t.begin(), t.end(), from);
    const auto b = std::upper_bound(t.begin(), t.end(), to);
    const double floor =
        *std::min_element(y.begin() + (a - t.begin()), y.begin() + (b - t.begin()));
    const double half = floor + (y[apex] - floor) / 2;
    std::size_t left = apex, right = apex;
    while (left > 0 && y[left] > half) --left;
    while (right + 1 < t.size() && y[right] > half) ++right;
    return std::max(t[right] - t[left], t.size() > 1 ? 3 * (t[1] - t[0]) : 0.0);
}

bool Converged(Eigen::LevenbergMarquardtSpace::Status s) {
    using namespace Eigen::LevenbergMarquardtSpace;
    return s != NotStarted && s != Running && s != ImproperInputParameters &&
           s != TooManyFunctionEvaluation && s != UserAsked;
}

// One start's outcome: what it reached, and why it cannot be used when it cannot.
struct Candidate {
    bool converged = false;
    Eigen::VectorXd x;
    double ssr = std::numeric_limits<double>::infinity();
    std::string fault;  // empty: usable
};
}  // namespace

double EmgShape(double t, double mu, double sigma, double tau) {
    return Shape(t, mu, sigma, tau);
}

double PairFit::Component(int k, double t) const {
    return Y * area[k] * Shape((t - t0) / T, mu[k], s, ta);
}

double PairFit::Baseline(double t) const {
    return y0 + Y * (b0 + b1 * (t - t0) / T);
}

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2]) {
    return FitPair(c, windows, BaselineNoise(c));
}

PairFit FitPair(const Chromatogram& c, const PeakWindow windows[2], double runNoise) {
    PairFit fit;
    const std::string said = "Разделение пиков (окна " + MinutesText(windows[0].From()) + "–" +
                             MinutesText(windows[0].To()) + " и " + MinutesText(windows[1].From()) +
                             "–" + MinutesText(windows[1].To()) + " мин): ";
    auto refuse = [&](const std::string& why) {
        fit.ok = false;
        fit.message = said + why;
        return fit;
    };
    for (int k = 0; k < 2; ++k)
        if (!(windows[k].halfWidth > 0) || !std::isfinite(windows[k].centre) ||
            !std::isfinite(windows[k].halfWidth))
            return refuse("окно пика задано неверно.");
    // The region: both windows, and on either side the larger of the window's width and one
    // and a half times the pair's half-height width, where the tails of EMG peaks are back
    // within a few tenths of a percent of the baseline and the baseline shows itself.
    const int early = windows[0].centre <= windows[1].centre ? 0 : 1, late = 1 - early;
    const double reach = HalfHeightWidth(c, windows);
    if (!(reach > 0)) return refuse("в окнах нет точек сигнала.");
    fit.from = std::max(c.times.front(), windows[early].From() -
                                             std::max(2 * windows[early].halfWidth, 1.5 * reach));
    fit.to = std::min(c.times.back(),
                      windows[late].To() + std::max(2 * windows[late].halfWidth, 1.5 * reach));
    const auto& t = c.times;
    const auto begin = std::lower_bound(t.begin(), t.end(), fit.from);
    const auto end = std::upper_bound(t.begin(), t.end(), fit.to);
    const auto first = static_cast<std::size_t>(begin - t.begin());
    const std::size_t n = static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, end - begin));
    if (n < kMinPoints)
        return refuse("в области " + MinutesText(fit.from) + "–" + MinutesText(fit.to) + " мин " +
                      std::to_string(n) + " точек сигнала, нужно не меньше " +
                      std::to_string(kMinPoints) + ".");
    fit.from = t[first], fit.to = t[first + n - 1];
    fit.t0 = (fit.from + fit.to) / 2;
    fit.T = (fit.to - fit.from) / 2;
    const auto lo = std::min_element(c.signal.begin() + static_cast<long>(first),
                                     c.signal.begin() + static_cast<long>(first + n));
    const auto hi = std::max_element(c.signal.begin() + static_cast<long>(first),
                                     c.signal.begin() + static_cast<long>(first + n));
    fit.y0 = *lo;
    fit.Y = *hi - *lo;
    if (!(fit.T > 0) || !(fit.Y > 0) || !std::isfinite(fit.Y))
        return refuse("сигнал в области не меняется, высоты не положительны.");
    std::vector<double> u(n), v(n);
    for (std::size_t i = 0; i < n; ++i) {
        u[i] = (t[first + i] - fit.t0) / fit.T;
        v[i] = (c.signal[first + i] - fit.y0) / fit.Y;
    }
    const double du = 2.0 / static_cast<double>(n - 1);

    // Where to start: the baseline through the means of the region's three first and three
    // last points; each peak at its window's highest point above it, and at the time the user
    // chose; the width from the taller peak's half height.
    auto mean = [](std::size_t from, const std::vector<double>& w) {
        return (w[from] + w[from + 1] + w[from + 2]) / 3;
    };
    const double ul = mean(0, u), ur = mean(n - 3, u), vl = mean(0, v), vr = mean(n - 3, v);
    const double slope = (vr - vl) / (ur - ul), base = vl - slope * ul;
    auto above = [&](std::size_t i) { return v[i] - (base + slope * u[i]); };
    double apexU[2], apexH[2], chosenU[2], chosenH[2];
    std::size_t apexAt[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const double from = (windows[k].From() - fit.t0) / fit.T,
                     to = (windows[k].To() - fit.t0) / fit.T,
                     centre = (windows[k].centre - fit.t0) / fit.T;
        apexH[k] = -std::numeric_limits<double>::infinity();
        apexU[k] = chosenU[k] = centre;
        chosenH[k] = 0;
        double nearest = std::numeric_limits<double>::infinity();
        for (std::size_t i = 0; i < n; ++i) {
            if (u[i] < from || u[i] > to) continue;
            if (above(i) > apexH[k]) apexH[k] = above(i), apexU[k] = u[i], apexAt[k] = i;
            if (std::fabs(u[i] - centre) < nearest)
                nearest = std::fabs(u[i] - centre), chosenH[k] = above(i);
        }
        if (!std::isfinite(apexH[k]))
            return refuse("в окне " + std::to_string(k + 1) + " нет точек сигнала.");
    }
    const int taller = apexH[0] >= apexH[1] ? 0 : 1;
    const double top = apexH[taller];
    if (!(top > 0)) return refuse("сигнал не поднимается над базовой линией.");
    std::size_t left = apexAt[taller], right = apexAt[taller];
    while (left > 0 && above(left) > top / 2) --left;
    while (right + 1 < n && above(right) > top / 2) ++right;
    const double halfWidth = std::max((u[right] - u[left]), 3 * du);

    PairModel model(u, v);
    const double noise = runNoise / fit.Y;
    // Where a start may end the search: at the noise, or where the model reproduces the signal
    // to a millionth of its range (a signal without noise, stored as floats).
    const double enough = std::max(1.1 * noise, kLeastNoise);
    const double dof = static_cast<double>(n) - static_cast<double>(kParams);
    Candidate best, bestAny;
    const double ratios[] = {0.25, 0.5, 1.0};
    for (int place = 0; place < 2; ++place) {
        const double* at = place == 0 ? apexU : chosenU;
        const double* h = place == 0 ? apexH : chosenH;
        if (place == 1 && at[0] == apexU[0] && at[1] == apexU[1]) continue;
        for (double ratio : ratios) {
            const double s = halfWidth / 2.3548 / std::sqrt(1 + ratio * ratio), tau = ratio * s;
            const auto [startOffset, peak] = Mode(s, tau);
            Eigen::VectorXd x(kParams);
            x[kB0] = base, x[kB1] = slope;
            for (int k = 0; k < 2; ++k) {
                x[kArea[k]] = std::max(h[k], 0.05 * top) / peak;
                x[kCentre[k]] = at[k] - startOffset;
            }
            x[kLogSigma] = std::log(s), x[kLogTau] = std::log(tau);
            ++fit.starts;
            Eigen::LevenbergMarquardt<PairModel> lm(model);
            lm.setMaxfev(kMaxEvaluations);
            Candidate cand;
            cand.converged = Converged(lm.minimize(x));
            if (!cand.converged) continue;
            cand.x = x;
            cand.ssr = lm.fvec().squaredNorm();  // the residuals at x, as the fit left them
            if (!std::isfinite(cand.ssr)) continue;
            // What a usable fit must be: its shape inside the region and wider than the
            // sampling; each peak above the noise, its apex in its own window.
            const double sf = Sigma(x), tf = Tau(x);
            const auto [offset, height] = Mode(sf, tf);
            for (int k = 1; k >= 0; --k) {
                const double apex = fit.t0 + (x[kCentre[k]] + offset) * fit.T;
                const double slack = du * fit.T, peakHeight = x[kArea[k]] * height;
                const std::string name = "пика " + std::to_string(k + 1);
                if (!(peakHeight > 1e-9))
                    cand.fault = "высота " + name + " не положительна.";
                else if (peakHeight < kDetectionLimit * noise)
                    cand.fault = "высота " + name + " (" + HeightText(peakHeight * fit.Y, ',') +
                                 ") не выше шума (" + HeightText(noise * fit.Y, ',') + ").";
                else if (apex < windows[k].From() - slack || apex > windows[k].To() + slack)
                    cand.fault = "вершина " + name + " (" + MinutesText(apex) + " мин) вне окна " +
                                 SpanText(windows[k]) + ".";
            }
            // Said as a chromatographer sees it, not as the parameters the fit reached.
            if (sf < du / 4)
                cand.fault = "форма пиков на пределе: пики уже шага записи сигнала.";
            else if (sf > 2 || tf > 4)
                cand.fault = "форма пиков на пределе: пики шире области подгонки.";
            else if (std::fabs(x[kLogTau]) >= kLogLimit)
                cand.fault = "форма пиков на пределе: хвост пиков по сигналу не определить.";
            if (cand.ssr < bestAny.ssr) bestAny = cand;
            if (BetterStart(cand.converged, cand.fault.empty(), cand.ssr, best.ssr)) best = cand;
            // A fit down to the noise leaves nothing for another start to find.
            if (best.converged && std::sqrt(best.ssr / dof) <= enough) break;
        }
        if (best.converged && std::sqrt(best.ssr / dof) <= enough) break;
    }
    if (!best.converged) {
        if (!bestAny.converged)
            return refuse("подгонка не сошлась за " + std::to_string(kMaxEvaluations) +
                          " вычислений ни из одного из " + std::to_string(fit.starts) +
                          " начальных приближений.");
        return refuse(bestAny.fault);
    }

    const Eigen::VectorXd& x = best.x;
    fit.b0 = x[kB0], fit.b1 = x[kB1];
    fit.s = Sigma(x), fit.ta = Tau(x);
    fit.sigma = fit.s * fit.T, fit.tau = fit.ta * fit.T;
    fit.rms = std::sqrt(best.ssr / dof) * fit.Y;
    // The covariance s²(JᵀJ)⁻¹, and each height's variance through it by the delta method.
    Eigen::MatrixXd J(static_cast<Eigen::Index>(n), kParams);
    model.df(x, J);
    // A pseudo-inverse: where the fit cannot tell a direction (τ at the Gaussian limit leaves
    // its column empty), that parameter counts as fixed rather than unknowable.
    const Eigen::MatrixXd JtJ = J.transpose() * J;
    const Eigen::MatrixXd cov =
        best.ssr / dof *
        Eigen::CompleteOrthogonalDecomposition<Eigen::MatrixXd>(JtJ).pseudoInverse();
    const auto [offset, height] = Mode(fit.s, fit.ta);
    constexpr double h = 1e-5;
    const double dSigma =
        (Mode(fit.s * std::exp(h), fit.ta).second - Mode(fit.s * std::exp(-h), fit.ta).second) /
        (2 * h);
    const double dTau =
        (Mode(fit.s, fit.ta * std::exp(h)).second - Mode(fit.s, fit.ta * std::exp(-h)).second) /
        (2 * h);
    for (int k = 0; k < 2; ++k) {
        FittedPeak& p = fit.peak[k];
        fit.area[k] = x[kArea[k]], fit.mu[k] = x[kCentre[k]];
        p.height = fit.area[k] * height * fit.Y;
        p.apexTime = fit.t0 + (fit.mu[k] + offset) * fit.T;
        p.centre = fit.t0 + fit.mu[k] * fit.T;
        p.area = fit.area[k] * fit.Y * fit.T;
        Eigen::VectorXd g = Eigen::VectorXd::Zero(kParams);
        g[kArea[k]] = height;
        g[kLogSigma] = fit.area[k] * dSigma;
        g[kLogTau] = fit.area[k] * dTau;
        const double variance = g.dot(cov * g);
        p.u = variance >= 0 ? std::sqrt(variance) * fit.Y : NAN;
        // A height as uncertain as itself is no height: the fit has found noise.
        if (!(p.u < p.height))
            return refuse("высота пика " + std::to_string(k + 1) + " (" +
                          HeightText(p.height, ',') + ") не определена: ее неопределенность " +
                          (std::isfinite(p.u) ? "(" + HeightText(p.u, ',') + ") " : "") +
                          "не меньше ее самой.");
    }
    fit.times.assign(t.begin() + static_cast<long>(first),
                     t.begin() + static_cast<long>(first + n));
    fit.residual.resize(n);
    Eigen::VectorXd f(static_cast<Eigen::Index>(n));
    model(x, f);
    for (std::size_t i = 0; i < n; ++i) fit.residual[i] = -f[static_cast<Eigen::Index>(i)] * fit.Y;
    // The fit judges itself: a residual larger than the run's noise, or one whose signs run
    // in long stretches, is a signal the model does not describe (a neighbour in the region,
    // a shape of another kind), and its heights are not given.
    fit.quality = std::sqrt(best.ssr / dof) / std::max(noise, kLeastNoise);
    fit.runsZ = RunsZ(fit.residual);
    if (const std::string why = QualityFault(fit.quality, fit.runsZ); !why.empty())
        return refuse(why);
    fit.ok = true;
    return fit;
}

bool BetterStart(bool converged, bool passes, double ssr, double bestSsr) {
    return converged && passes && ssr < bestSsr;
}

double RunsZ(const std::vector<double>& residual) {
    double plus = 0, minus = 0, runs = 0;
    int last = 0;
    for (double r : residual) {
        const int sign = r > 0 ? 1 : r < 0 ? -1 : 0;
        if (sign == 0) continue;
        (sign > 0 ? plus : minus) += 1;
        if (sign != last) runs += 1, last = sign;
    }
    const double n = plus + minus;
    if (plus < 1 || minus < 1 || n < 3) return 0;
    const double mean = 2 * plus * minus / n + 1;
    const double variance = (mean - 1) * (mean - 2) / (n - 1);
    return variance > 0 ? (runs - mean) / std::sqrt(variance) : 0;
}

std::string QualityFault(double quality, double runsZ) {
    // A pattern well under the noise changes no height that matters: it counts only when
    // the residual is of the noise's size.
    if (quality <= kResidualLimit && (runsZ >= -kRunsLimit || quality < 0.5)) return {};
    return "подгонка не описывает сигнал: остаток " + ResidualText(quality) + " шума" +
           (quality <= kResidualLimit ? ", его знаки идут сериями" : "") + ".";
}

std::string ResidualText(double quality) {
    return WithDecimal(FormatFixed(quality, 0, 1), ',');
}
