// --batch of chromatograms: both heights of each file measured and calculated, one row a file.
#include <algorithm>
#include <memory>

#include "climodes.h"
#include "uncertainty.h"

int RunChromatogramBatch(const CommandLine& cl, const Table& table, std::FILE* out,
                         std::FILE* err) {
    const std::vector<std::string> paths = Paths(cl.chromatograms);
    // Text exports need no reader's module; AIA files do, and its absence is said once.
    if (std::any_of(paths.begin(), paths.end(), LooksLikeNetcdfFile) && !ReaderLoaded(err))
        return 2;
    if (!Usable(table, err)) return 1;
    std::unique_ptr<UncertaintyModel> model;
    if (cl.uncertainty) model = std::make_unique<UncertaintyModel>(table.fitted);
    return Emit(cl, out, err, [&](const Writer& write, const Progress&) {
        return RunChromBatch(table.fitted, paths, Windows(cl), cl.straight, write,
                             {model.get(), cl.replicates});
    });
}
