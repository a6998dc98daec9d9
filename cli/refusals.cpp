/*
 * Sorts options by subtracting what one family of modes takes from what the other takes, so
 * options shared by both are refused by neither.
 */
#include "refusals.h"

#include "chromfile.h"
#include "climodes.h"

bool ChromatogramFiles(const Given& g) {
    // With --peaks given, the file is not examined.
    return g.Set(opt::peaks) || LooksLikeChromatogramFile(Local(g.Value(opt::batch)));
}

Error RefuseChromatogramOptions(const Given& g) {
    const auto theirs =
        Without(TakenBy(g, {"chromatograms", "heights"}), TakenBy(g, {"window", "calc", "batch"}));
    if (!AnyGiven(g, theirs)) return {};
    return BelongTo(theirs, "хроматограммам");
}

Error RefuseCalculationOptions(const Given& g) {
    const auto theirs = Without(TakenBy(g, {"calc"}), TakenBy(g, {"chromatograms", "heights"}));
    if (!AnyGiven(g, theirs)) return {};
    return Listed(theirs) + " не относятся к хроматограммам";
}
