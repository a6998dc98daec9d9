// Text exports for the tests, written as a data system writes its sectioned export: for each
// detector channel a peak table and the trace of an injection's two peaks (TwoPeaks, 1 001
// points 0.24 s apart), the intensity in counts of 1 µV with the multiplier to mV.
#pragma once

#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "cdf_writer.h"

struct ExportChannel {
    std::string name;  // "Detector A-Ch1"
    double h1, h2;     // mV
};

// A number with a decimal point whatever the locale.
inline std::string PointText(double v, int decimals) {
    char buf[40];
    return std::string(
        buf, std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals).ptr);
}

inline std::string SectionedExport(const std::string& sample,
                                   const std::vector<ExportChannel>& channels) {
    std::string text =
        "[Header]\r\nApplication Name,Data system\r\n\r\n[Sample Information]\r\n"
        "Sample Name," +
        sample + "\r\n\r\n";
    for (const ExportChannel& c : channels) {
        TwoPeaks p;
        p.h1 = c.h1, p.h2 = c.h2;
        text += "[Peak Table(" + c.name + ")]\r\n# of Peaks,2\r\n" +
                "Peak#,R.Time,I.Time,F.Time,Area,Height,Name\r\n" + "1," + PointText(p.t1, 3) +
                ",1.900,2.080,0," + PointText(c.h1 * 1000, 0) + ",A\r\n" + "2," +
                PointText(p.t2, 3) + ",2.080,2.300,0," + PointText(c.h2 * 1000, 0) + ",B\r\n\r\n";
        const std::vector<double> y = Sample(p, 0.004, 4.0);
        text +=
            "[LC Chromatogram(" + c.name + ")]\r\nInterval(msec),240\r\n# of Points," +
            std::to_string(y.size()) +
            "\r\nIntensity Units,mV\r\nIntensity Multiplier,0.001\r\nR.Time (min),Intensity\r\n";
        for (std::size_t i = 0; i < y.size(); ++i)
            text += PointText(static_cast<double>(i) * 0.004, 5) + "," +
                    PointText(std::round(y[i] * 1000), 0) + "\r\n";
        text += "\r\n";
    }
    return text;
}
