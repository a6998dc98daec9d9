// --heights: both heights of one chromatogram and where each came from, for scripts.
#include "choices.h"
#include "climodes.h"
#include "heights.h"
#include "mode.h"
#include "refusals.h"
#include "shown.h"

namespace {
class Heights : public Mode {
  public:
    const ModeForm& Form() const override {
        static const ModeForm form{"heights",
                                   "--heights хроматограмма.cdf --peaks T1,T2",
                                   {&opt::heights, &opt::peaks},
                                   {&opt::window, &opt::source, &opt::channel}};
        return form;
    }
    int Run(const RunContext& c) const override;

  protected:
    Error ReadValues(const Given& g) override {
        file_ = g.Value(opt::heights);
        if (Error e = ReadChannel(g, channel_)) return e;
        return ReadPeakWindows(g, windows_);
    }
    Error Refuse(const Given& g, const std::vector<const Option*>& strays) const override {
        if (Error e = RefuseCalculationOptions(g)) return e;
        // What the batch of chromatograms takes: --heights only measures.
        if (const auto batch = Without(TakenBy(g, {"chromatograms"}), Taken()); AnyGiven(g, batch))
            return Listed(batch) + " не относятся к --heights";
        return Mode::Refuse(g, strays);
    }
    Error ReadArgs(const QStringList& args) override {
        if (!args.isEmpty()) return "--heights берет один файл";
        return {};
    }

  private:
    QString file_;
    int channel_ = 0;
    PeakWindows windows_;
};

// The two heights of one chromatogram and where each came from, for scripts.
int Heights::Run(const RunContext& c) const {
    std::FILE *out = c.out, *err = c.err;
    const std::string path = Local(file_);
    const ChromRead read = ReadChromatogramChannel(path, channel_);
    if (!read.ok) {
        Say(err, read.message);
        return 2;
    }
    const HeightSource sources[2] = {windows_.source, windows_.source};
    const FileHeights f = MeasureFile(read, windows_.w, sources);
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
}  // namespace

std::unique_ptr<Mode> HeightsMode() {
    return std::make_unique<Heights>();
}
