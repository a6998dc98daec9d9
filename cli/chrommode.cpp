// --batch of chromatograms: both heights of each file measured and calculated, one row a file.
#include <algorithm>
#include <memory>

#include "choices.h"
#include "climodes.h"
#include "mode.h"
#include "refusals.h"
#include "uncertainty.h"

namespace {
// The --batch value is the first file and the positional arguments are the rest; Run turns them
// all into paths and makes one table of them.
class ChromatogramBatch : public Mode {
  public:
    const ModeForm& Form() const override {
        static const ModeForm form{"chromatograms",
                                   "--batch хроматограмма.cdf... --peaks T1,T2",
                                   {&opt::batch, &opt::peaks},
                                   {&opt::window, &opt::source, &opt::channel, &opt::table,
                                    &opt::method, &opt::uncertainty, &opt::output}};
        return form;
    }
    // --batch alone is not enough: the files given must also pass ChromatogramFiles, because a
    // table of samples is given with the same option.
    bool Claims(const Given& g) const override { return g.Set(opt::batch) && ChromatogramFiles(g); }
    int Run(const RunContext& c) const override;

  protected:
    Error ReadValues(const Given& g) override {
        // This assignment starts the list afresh and ReadArgs appends to it, so the values must be
        // read before the arguments or the further files would be lost.
        files_ = QStringList{g.Value(opt::batch)};
        output_ = g.Value(opt::output);
        if (Error e = ReadCalibChoice(g, calib_)) return e;
        if (Error e = ReadUncertaintyChoice(g, unc_)) return e;
        if (Error e = ReadChannel(g, channel_)) return e;
        return ReadPeakWindows(g, windows_);
    }
    Error Refuse(const Given& g, const std::vector<const Option*>& strays) const override {
        if (Error e = RefuseCalculationOptions(g)) return e;
        return Mode::Refuse(g, strays);
    }
    Error ReadArgs(const QStringList& args) override {
        // Further arguments are no error here: "--batch a.cdf b.cdf" gives two rows, in that
        // order.
        files_ += args;
        return {};
    }

  private:
    QStringList files_;
    int channel_ = 0;
    PeakWindows windows_;
    QString output_;
    CalibChoice calib_;
    UncertaintyChoice unc_;
};

// The table, the reader's module and the calibration are checked before Emit is called, so a run
// stopped by one of them writes no results. The first two give exit code 2, an unusable
// calibration 1.
int ChromatogramBatch::Run(const RunContext& c) const {
    Table table;
    if (!LoadTable(calib_.table, c.err, table)) return 2;
    const std::vector<std::string> paths = Paths(files_);
    // Text exports need no reader's module; AIA files do, and its absence is said once.
    if (std::any_of(paths.begin(), paths.end(), LooksLikeNetcdfFile) && !ReaderLoaded(c.err))
        return 2;
    // Must precede the model, which is built from this fit.
    if (!Usable(table, c.err)) return 1;
    std::unique_ptr<UncertaintyModel> model;
    // Owned here and lent to the batch as a bare pointer, so it has to live until Emit returns.
    // Left null, it means a table without the U columns.
    if (unc_.on) model = std::make_unique<UncertaintyModel>(table.fitted);
    // A fitted batch takes seconds: the files done are counted on a terminal.
    return Emit(
        output_, c.out, c.err,
        [&](const Writer& write, const Progress& progress) {
            // The paths keep the order of the command line, and so do the rows. The callback Emit
            // supplies receives the number of files done, and the total given below is the number
            // of paths.
            return RunChromBatch(table.fitted, paths, channel_, windows_, calib_.straight, write,
                                 {model.get(), unc_.replicates}, progress);
        },
        "файлов", static_cast<long>(paths.size()));
}
}  // namespace

std::unique_ptr<Mode> ChromatogramBatchMode() {
    return std::make_unique<ChromatogramBatch>();
}
