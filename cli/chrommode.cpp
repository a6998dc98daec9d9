// --batch of chromatograms: both heights of each file measured and calculated, one row a file.
#include <memory>

#include "climodes.h"
#include "uncertainty.h"

int RunChromatogramBatch(const CommandLine& cl, const Table& table, std::FILE* out,
                         std::FILE* err) {
    if (!ReaderLoaded(err)) return 2;
    if (!Usable(table, err)) return 1;
    std::unique_ptr<UncertaintyModel> model;
    if (cl.uncertainty) model = std::make_unique<UncertaintyModel>(table.fitted);
    return Emit(cl, out, err, [&](const Writer& write, const Progress&) {
        return RunChromBatch(table.fitted, Paths(cl.chromatograms), Windows(cl), cl.straight, write,
                             {model.get(), cl.replicates});
    });
}
