// --batch of samples from a spreadsheet: one result row for each row read.
#include <QFile>
#include <memory>
#include <string_view>

#include "batch.h"
#include "choices.h"
#include "climodes.h"
#include "mode.h"
#include "refusals.h"
#include "uncertainty.h"

namespace {
// The samples: a file is mapped into memory rather than copied; standard input is read.
struct Samples {
    // Must outlive every use of the text, which points either into this file's mapping or into the
    // bytes read.
    QFile file;
    QByteArray read;
    std::string_view text;
};

// Returns false when the input cannot be opened or read; an empty file counts as read and leaves
// the text empty.
bool ReadSamples(const QString& name, Samples& s) {
    if (name == "-") {
        if (!s.file.open(stdin, QIODevice::ReadOnly)) return false;
    } else {
        s.file.setFileName(name);
        if (!s.file.open(QIODevice::ReadOnly)) return false;
        // An empty file has nothing to map, so it is settled before the attempt.
        if (s.file.size() == 0) return true;
        if (uchar* p = s.file.map(0, s.file.size())) {
            s.text = std::string_view(reinterpret_cast<const char*>(p),
                                      static_cast<std::size_t>(s.file.size()));
            return true;
        }
    }
    // Reached by standard input and by a file that could not be mapped, so a failed mapping costs
    // only a copy.
    s.read = s.file.readAll();
    s.text = std::string_view(s.read.constData(), static_cast<std::size_t>(s.read.size()));
    // readAll returns whatever it got before an error, so the error state is what tells a partial
    // read from a full one.
    return s.file.error() == QFile::NoError;
}

class SamplesBatch : public Mode {
  public:
    const ModeForm& Form() const override {
        static const ModeForm form{"batch",
                                   "--batch образцы.csv",
                                   {&opt::batch},
                                   {&opt::table, &opt::method, &opt::uncertainty, &opt::output}};
        return form;
    }
    bool Claims(const Given& g) const override {
        // The --batch option alone does not decide the mode, since chromatograms come through it
        // too. --peaks can therefore not be among this mode's strays: it makes the claim fail.
        return g.Set(opt::batch) && !ChromatogramFiles(g);
    }
    int Run(const RunContext& c) const override;

  protected:
    Error ReadValues(const Given& g) override {
        samples_ = g.Value(opt::batch);
        output_ = g.Value(opt::output);
        if (Error e = ReadCalibChoice(g, calib_)) return e;
        return ReadUncertaintyChoice(g, unc_);
    }
    Error Refuse(const Given& g, const std::vector<const Option*>& strays) const override {
        // Asked before the default refusal, so that options of chromatograms are described as such
        // instead of by the modes that take them.
        if (Error e = RefuseChromatogramOptions(g)) return e;
        return Mode::Refuse(g, strays);
    }

  private:
    QString samples_;  // a file, or "-" for standard input
    QString output_;
    CalibChoice calib_;
    UncertaintyChoice unc_;
};

// Returns 2 when the table or the samples cannot be loaded and 1 when the table is loaded but not
// usable; otherwise Emit gives the result. The output name is passed on only after these checks,
// so a refused input never reaches it.
int SamplesBatch::Run(const RunContext& c) const {
    Table table;
    if (!LoadTable(calib_.table, c.err, table)) return 2;
    std::FILE *out = c.out, *err = c.err;
    Samples input;
    if (!ReadSamples(samples_, input)) {
        Say(err, "Не удалось прочитать файл образцов: " + Local(samples_));
        return 2;
    }
    if (LooksBinary(input.text)) {
        Say(err, "Файл образцов не текстовый: " + Local(samples_) +
                     ". Откройте его в табличной программе и сохраните таблицу как CSV.");
        return 2;
    }
    if (!Usable(table, err)) return 1;
    // Stays null without --uncertainty, and RunBatch is then given a null model. It is declared
    // outside the lambda, which borrows it along with the table and the text.
    std::unique_ptr<UncertaintyModel> model;
    if (unc_.on) model = std::make_unique<UncertaintyModel>(table.fitted);
    return Emit(output_, out, err, [&](const Writer& write, const Progress& progress) {
        return RunBatch(table.fitted, input.text, calib_.straight, write, progress,
                        {model.get(), unc_.replicates});
    });
}
}  // namespace

std::unique_ptr<Mode> SamplesBatchMode() {
    return std::make_unique<SamplesBatch>();
}
