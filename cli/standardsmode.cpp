// --standards: a calibration from a sequence of chromatograms. The standards' list (file;C1;C2,
// replicate injections as lines of the same amounts) measured in the windows of --peaks, the
// table written to --output as the window saves it, and its check printed.
#include <QFile>
#include <algorithm>

#include "calibcheck.h"
#include "choices.h"
#include "chrombatch.h"
#include "climodes.h"
#include "datafile.h"
#include "mode.h"
#include "sequence.h"
#include "standardslist.h"

namespace {
class Standards : public Mode {
  public:
    const ModeForm& Form() const override {
        static const ModeForm form{
            "standards",
            "--standards стандарты.csv --peaks T1,T2 --output таблица.dbp",
            {&opt::standards, &opt::peaks, &opt::output},
            {&opt::window, &opt::source, &opt::channel, &opt::method, &opt::tolerance}};
        return form;
    }
    int Run(const RunContext& c) const override;

  protected:
    Error ReadValues(const Given& g) override {
        list_ = g.Value(opt::standards);
        output_ = g.Value(opt::output);
        if (output_.isEmpty() || output_ == "-")
            return "--standards записывает таблицу калибровки: задайте --output таблица.dbp";
        if (Error e = ReadCalibChoice(g, calib_)) return e;
        if (Error e = ReadTolerance(g, tolerance_)) return e;
        if (Error e = ReadChannel(g, channel_)) return e;
        return ReadPeakWindows(g, windows_);
    }

  private:
    QString list_, output_;
    PeakWindows windows_;
    int channel_ = 0;
    CalibChoice calib_;  // the method the check is made with
    double tolerance_ = kDefaultTolerance;
};

// Exit 0 when every file gave its heights and every row of the new table holds within the
// tolerance; 1 when a file was left out or a row does not hold; 2 when the list cannot be
// read or used, or the table not written: then nothing is written.
int Standards::Run(const RunContext& c) const {
    const StandardsList list = ReadStandardsFile(Local(list_));
    if (!list.Ok()) return Say(c.err, list.error), 2;
    for (const std::string& p : list.problems) Say(c.err, p);
    if (!list.problems.empty()) return Say(c.err, "Таблица калибровки не записана."), 2;
    if (const std::string why = ListRefusal(list.standards); !why.empty())
        return Say(c.err, why), 2;
    std::vector<std::string> paths;
    for (const Standard& s : list.standards) paths.push_back(s.path);
    if (!ReaderLoadedFor(paths, c.err)) return 2;
    SequenceWindows windows;
    windows.channel = channel_;
    for (int k = 0; k < 2; ++k) windows.w[k] = windows_.w[k], windows.source[k] = windows_.source;
    StandardsRun run;
    {
        Counter count(c.err, "файлов", static_cast<long>(paths.size()));
        run = MeasureStandards(list.standards, windows, [&count](std::size_t done) {
            count(static_cast<long>(done));
            return true;
        });
    }
    const StandardsCalibration& calibration = run.calibration;
    for (const std::string& note : calibration.notes) Say(c.err, note);
    std::size_t channels = 0;  // the most of a file left out for want of --channel
    for (const MeasuredFile& f : run.files) channels = std::max(channels, f.channelsToChoose);
    if (channels) Say(c.err, ChannelHint(channels));
    if (calibration.rows.empty())
        return Say(c.err, "Ни один файл не дал обе высоты: таблица калибровки не записана."), 1;
    const CalibTable table = calibration.Table();
    const std::string path = Local(output_);
    if (!WriteDataTable(table, path.c_str()))
        return Say(c.err, "Не удалось записать файл данных: " + path), 2;
    const bool within =
        PrintCheck(FitCalibration(table), calib_.straight, tolerance_, c.out, c.err);
    return within && calibration.left.empty() ? 0 : 1;
}
}  // namespace

std::unique_ptr<Mode> StandardsMode() {
    return std::make_unique<Standards>();
}
