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
        const std::string sample = "Проба " + std::to_string(i + 1);
        const CdfSpec s = Injection(900 + i % 300, 500 + i % 200, i % 2, sample.c_str());
        char name[64];
        std::snprintf(name, sizeof name, "/run%04d.cdf", i);
        if (!WriteCdf(argv[1] + std::string(name), s)) return 1;
    }
    return 0;
}
