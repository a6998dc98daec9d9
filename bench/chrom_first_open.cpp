// What the first chromatogram a process opens costs more than the next ones: the reader's
// module and the netCDF library with what it pulls in are loaded then. The program links
// neither, as the window does not; the file is one ncgen wrote.
// usage: chrom_first_open FILE.cdf
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "chromfile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: chrom_first_open FILE.cdf\n");
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    auto once = [&] {
        const auto start = Clock::now();
        const ChromRead r = ReadChromatogram(argv[1]);
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!r.ok) std::fprintf(stderr, "%s\n", r.message.c_str());
        return r.ok ? ms : -1.0;
    };
    const double first = once();
    std::vector<double> later;
    for (int i = 0; i < 21; ++i) later.push_back(once());
    std::sort(later.begin(), later.end());
    const double median = later[later.size() / 2];
    std::printf(
        "first open %.2f ms, later opens %.2f ms (median of %zu), first costs %.2f ms more\n",
        first, median, later.size(), first - median);
    return first < 0 || median < 0 ? 1 : 0;
}
