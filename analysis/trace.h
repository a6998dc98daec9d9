// A run as the detector wrote it: its times and signal, the peak table beside it, a retention
// window, and the noise every height is judged against. Below both the file reader and the
// fit, which each take a run and a window and nothing else of the other.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

struct ChromPeak {
    std::string name;              // as the file names it, blanks and zero bytes cut
    double time = 0;               // retention time, minutes
    std::optional<double> height;  // none when the file says "not measured"
};

struct Chromatogram {
    std::string sampleName;  // the file's sample_name, else the file's name
    std::string fileName;    // the file's name without its folders
    std::string timeUnit;    // the file's retention_unit as written (may be empty)
    std::string detectorUnit;
    std::vector<double> times;   // minutes, increasing
    std::vector<double> signal;  // one value per time, finite
    std::vector<ChromPeak> peaks;
};

// A retention window: a centre and a half-width in minutes; a time on an edge is inside.
struct PeakWindow {
    double centre = 0, halfWidth = 0;
    // Made from a click or a time: on each run measured it reaches from the valley (or the
    // return to the baseline) before its peak to the one after it (valleys.h).
    bool toValleys = false;
    // The time the user chose, where it is not the centre (a window reaching the valleys).
    double chosen = std::numeric_limits<double>::quiet_NaN();
    double Time() const { return chosen == chosen ? chosen : centre; }
    double From() const { return centre - halfWidth; }
    double To() const { return centre + halfWidth; }
    // A centre and a positive half-width, both numbers.
    bool Valid() const;
};
// The half-width used when none is given: 2 % of the retention time, at least 0.05 min.
double DefaultHalfWidth(double retention);
// A window as messages name it: "1,950–2,050 мин".
std::string SpanText(const PeakWindow& w);

// The index range [first, last) of the run's points from `from` to `to` minutes, edges in.
struct PointRange {
    std::size_t first = 0, last = 0;
    std::size_t Size() const { return last > first ? last - first : 0; }
};
PointRange PointsBetween(const Chromatogram& c, double from, double to);

// The least-squares line through the points [from, from + n) of t and y, as y = a + b·(t -
// t[from]).
struct StretchLine {
    double a = 0, b = 0;
    double At(const std::vector<double>& t, std::size_t from, std::size_t i) const {
        return a + b * (t[i] - t[from]);
    }
};
StretchLine LineThrough(const std::vector<double>& t, const std::vector<double>& y,
                        std::size_t from, std::size_t n);

// The standard deviation of the signal's noise, estimated from the run's baseline: the
// deviation of its quietest stretches about their own lines (never a stretch that holds a
// peak), at least the signal's smallest step over √12. A height below kDetectionLimit times it
// is no peak.
double BaselineNoise(const Chromatogram& c);
constexpr double kDetectionLimit = 3;
