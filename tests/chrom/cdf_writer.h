// Chromatograms for the tests, written through the netCDF library as a data system writes
// its AIA exports: a signal (uniform or with its own times), units in any spelling, and a peak
// table when given.
#pragma once

#include <netcdf.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

struct CdfPeak {
    std::string name;
    double time;    // in the file's unit
    double height;  // -1 for "not measured"
};

struct CdfSpec {
    std::vector<double> signal;
    double interval = 0.2, delay = 0;  // in the file's unit
    std::vector<double> times;         // when given: uniform_sampling_flag "N"
    std::optional<std::string> retentionUnit = "seconds";
    std::string detectorUnitName = "detector_unit", detectorUnit = "mV";
    std::optional<std::string> sampleName;
    std::optional<std::vector<CdfPeak>> peaks;  // none: no peak table at all
    bool floatSignal = true;
    bool zeroEndedStrings = false;  // strings ended by a zero byte, not padded with blanks
};

// Writes the file; false when the library refused.
inline bool WriteCdf(const std::string& path, const CdfSpec& s) {
    int id = 0;
    if (nc_create(path.c_str(), NC_CLOBBER, &id) != NC_NOERR) return false;
    auto text = [&](int var, const char* name, const std::string& value) {
        nc_put_att_text(id, var, name, value.size() + (s.zeroEndedStrings ? 1 : 0), value.c_str());
    };
    text(NC_GLOBAL, "dataset_completeness", "C1+C2");
    text(NC_GLOBAL, "aia_template_revision", "1.0");
    if (s.retentionUnit) text(NC_GLOBAL, "retention_unit", *s.retentionUnit);
    text(NC_GLOBAL, s.detectorUnitName.c_str(), s.detectorUnit);
    if (s.sampleName) text(NC_GLOBAL, "sample_name", *s.sampleName);
    if (!s.times.empty()) text(NC_GLOBAL, "uniform_sampling_flag", "N");
    int points = 0, peaksDim = 0, nameDim = 0;
    nc_def_dim(id, "point_number", s.signal.size(), &points);
    int ord = 0, raw = 0, interval = 0, delay = 0, rt = 0, h = 0, name = 0, area = 0;
    nc_def_var(id, "ordinate_values", s.floatSignal ? NC_FLOAT : NC_DOUBLE, 1, &points, &ord);
    if (!s.times.empty()) nc_def_var(id, "raw_data_retention", NC_FLOAT, 1, &points, &raw);
    nc_def_var(id, "actual_sampling_interval", NC_FLOAT, 0, nullptr, &interval);
    nc_def_var(id, "actual_delay_time", NC_FLOAT, 0, nullptr, &delay);
    if (s.peaks) {
        nc_def_dim(id, "peak_number", s.peaks->size(), &peaksDim);
        nc_def_dim(id, "_30_byte_string", 30, &nameDim);
        const int dims[2] = {peaksDim, nameDim};
        nc_def_var(id, "peak_retention_time", NC_FLOAT, 1, &peaksDim, &rt);
        nc_def_var(id, "peak_height", NC_FLOAT, 1, &peaksDim, &h);
        nc_def_var(id, "peak_area", NC_FLOAT, 1, &peaksDim, &area);
        nc_def_var(id, "peak_name", NC_CHAR, 2, dims, &name);
    }
    if (nc_enddef(id) != NC_NOERR) return nc_close(id), false;
    nc_put_var_double(id, ord, s.signal.data());
    if (!s.times.empty()) nc_put_var_double(id, raw, s.times.data());
    nc_put_var_double(id, interval, &s.interval);
    nc_put_var_double(id, delay, &s.delay);
    if (s.peaks && !s.peaks->empty()) {
        std::vector<double> t, hh, a;
        std::string names;
        for (const CdfPeak& p : *s.peaks) {
            t.push_back(p.time);
            hh.push_back(p.height);
            a.push_back(p.height * 10);
            std::string n = p.name;
            if (s.zeroEndedStrings) n += '\0';
            n.resize(30, s.zeroEndedStrings ? '\0' : ' ');
            names += n;
        }
        nc_put_var_double(id, rt, t.data());
        nc_put_var_double(id, h, hh.data());
        nc_put_var_double(id, area, a.data());
        nc_put_var_text(id, name, names.data());
    }
    return nc_close(id) == NC_NOERR;
}

// Two Gaussian peaks on a sloping baseline, sampled every `step` minutes from 0 to `end`.
struct TwoPeaks {
    double t1 = 2.0, h1 = 1000, t2 = 2.16, h2 = 600, sigma = 0.02;
    double base0 = 50, slope = 20;  // baseline: base0 + slope * t (t in minutes)
    double Value(double t) const {
        auto g = [&](double c, double h) {
            return h * std::exp(-0.5 * std::pow((t - c) / sigma, 2));
        };
        return base0 + slope * t + g(t1, h1) + g(t2, h2);
    }
};

inline std::vector<double> Sample(const TwoPeaks& p, double step, double end) {
    std::vector<double> v;
    for (std::size_t i = 0; static_cast<double>(i) * step <= end + 1e-12; ++i)
        v.push_back(p.Value(static_cast<double>(i) * step));
    return v;
}

// One injection as the tests and benchmarks use it: the two peaks with these heights, 1 001
// points 0.24 s apart, and a peak table with the same heights when asked.
inline CdfSpec Injection(double h1, double h2, bool table, const char* sample) {
    TwoPeaks p;
    p.h1 = h1, p.h2 = h2;
    CdfSpec s;
    s.signal = Sample(p, 0.004, 4.0);
    s.interval = 0.24;
    s.sampleName = sample;
    if (table) s.peaks = std::vector<CdfPeak>{{"A", p.t1 * 60, h1}, {"B", p.t2 * 60, h2}};
    return s;
}
