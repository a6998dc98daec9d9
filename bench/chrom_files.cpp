// Writes N chromatogram files into a folder, for the batch benchmark: two peaks in each, the
// heights varying from file to file, half of the files with a peak table.
// usage: chrom_files FOLDER N
#include <cstdio>
#include <cstdlib>
#include <string>

#include "cdf_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const int n = std::atoi(argv[2]);
    for (int i = 0; i < n; ++i) {
        TwoPeaks p;
        p.h1 = 900 + i % 300, p.h2 = 500 + i % 200;
        CdfSpec s;
        s.signal = Sample(p, 0.004, 4.0);
        s.interval = 0.24;
        s.sampleName = "Проба " + std::to_string(i + 1);
        if (i % 2) s.peaks = std::vector<CdfPeak>{{"A", p.t1 * 60, p.h1}, {"B", p.t2 * 60, p.h2}};
        char name[64];
        std::snprintf(name, sizeof name, "/run%04d.cdf", i);
        if (!WriteCdf(argv[1] + std::string(name), s)) return 1;
    }
    return 0;
}
