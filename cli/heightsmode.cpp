// --heights: both heights of one chromatogram and where each came from, for scripts.
#include "climodes.h"
#include "heights.h"
#include "shown.h"

// The two heights of one chromatogram and where each came from, for scripts.
int RunHeights(const CommandLine& cl, std::FILE* out, std::FILE* err) {
    const std::string path = Local(cl.chromatograms.value(0));
    const ChromRead read = ReadChromatogram(path);
    if (!read.ok) {
        Say(err, read.message);
        return 2;
    }
    const PeakWindows windows = Windows(cl);
    const HeightSource sources[2] = {windows.source, windows.source};
    const FileHeights f = MeasureFile(read, windows.w, sources);
    if (!f.message.empty()) Say(err, f.message);
    for (int k = 0; k < 2; ++k) {
        if (!f.has[k]) continue;
        const HeightValue& v = f.value[k];
        const std::string word = " " + std::string(NamesOf(v.source).word);
        // A fitted height to the precision of its uncertainty: "H1 = 98.73 fit ± 0.41".
        Say(out, "H" + std::to_string(k + 1) + " = " +
                     (v.Fitted() ? ValueWithUncertainty(v.height, v.u, kPointStyle, word)
                                 : HeightText(v.height, kPointStyle) + word));
    }
    // How well the fit describes the signal, after the heights it gave.
    if (f.quality > 0) Say(out, "остаток " + ResidualText(f.quality, kPointStyle) + " шума");
    // What a chromatographer reads of the fitted pair, after its heights.
    if (f.fitted) {
        for (int k = 0; k < 2; ++k) Say(out, FiguresText(k, f.peak[k], kPointStyle));
        Say(out, "Rs = " + ResolutionText(f.resolution, kPointStyle));
    }
    return f.Ok() ? 0 : 1;
}
