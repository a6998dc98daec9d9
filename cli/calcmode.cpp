// --calc: one calculation from two heights, with its U and the report when asked for.
#include <memory>

#include "choices.h"
#include "climodes.h"
#include "fperror.h"
#include "mode.h"
#include "refusals.h"
#include "shown.h"
#include "uncertainty.h"

namespace {
// The two heights stay text from ReadArgs until Run, so the report request can carry them exactly
// as typed. Run is const and works only from what the readers stored.
class Calc : public Mode {
  public:
    const ModeForm& Form() const override {
        static const ModeForm form{"calc",
                                   "--calc H1 H2",
                                   {&opt::calc},
                                   {&opt::table, &opt::method, &opt::uncertainty, &opt::report}};
        return form;
    }
    // The answer depends on ReadValues having stored the report's name; before that it is false.
    bool DrawsPages() const override { return !report_.isEmpty(); }
    int Run(const RunContext& c) const override;

  protected:
    Error ReadValues(const Given& g) override {
        report_ = g.Value(opt::report);
        sample_ = g.Value(opt::sample);
        if (Error e = ReadCalibChoice(g, calib_)) return e;
        return ReadUncertaintyChoice(g, unc_);
    }
    // The chromatogram options are looked at first, so their own message comes before whatever the
    // general check would say.
    Error Refuse(const Given& g, const std::vector<const Option*>& strays) const override {
        if (Error e = RefuseChromatogramOptions(g)) return e;
        return Mode::Refuse(g, strays);
    }
    Error ReadArgs(const QStringList& args) override {
        if (args.size() != 2) return "--calc ждет две высоты пиков: H1 H2";
        h1_ = args[0];
        h2_ = args[1];
        return {};
    }

  private:
    QString h1_, h2_;
    CalibChoice calib_;
    UncertaintyChoice unc_;
    QString report_, sample_;
};

// Exit code 2 means the table could not be loaded or the report not written, 1 that the
// calculation was refused or threw, 0 that it succeeded. Results go to out and all remarks to err,
// so a script reading out sees only the C1 and C2 lines.
int Calc::Run(const RunContext& ctx) const {
    Table table;
    if (!LoadTable(calib_.table, ctx.err, table)) return 2;
    std::FILE *out = ctx.out, *err = ctx.err;
    const std::string h1 = Local(h1_), h2 = Local(h2_);
    // The report gives U whether or not the lines do.
    const bool withU = unc_.on || !report_.isEmpty();
    std::unique_ptr<UncertaintyModel> model;
    // A calibration that is not Ok leaves the model null, and CalculateSample is still called with
    // it.
    if (withU && table.fitted.Ok()) model = std::make_unique<UncertaintyModel>(table.fitted);
    SampleHeights heights;
    heights.h[0] = TypedHeight(h1.c_str()), heights.h[1] = TypedHeight(h2.c_str());
    Calculation c;
    try {
        c = CalculateSample(table.fitted, model.get(), heights, calib_.straight, unc_.replicates);
    } catch (const EMathError& e) {
        Say(err, e.Message.str());
        return 1;
    }
    const CalcOutcome& r = c.result;
    // Said ahead of the refusal test, so a remark on a typed height appears even when no result
    // follows.
    for (int k = 0; k < 2; ++k)
        if (const std::string note = TypedHeightNote(k, (k ? h2 : h1).c_str(), kPointStyle);
            !note.empty())
            Say(err, note);
    if (!r.ok) {
        Say(err, r.refusal);
        return 1;
    }
    // Both stay empty without --uncertainty. With --report alone U is calculated for the report,
    // but the lines end after the concentration.
    std::string plus1, plus2;
    if (unc_.on) {
        plus1 = " " + PlusMinusText(c.u.known, c.u.U1, r.c1, kPointStyle);
        plus2 = " " + PlusMinusText(c.u.known, c.u.U2, r.c2, kPointStyle);
        if (!c.u.known) Say(err, "Неопределенность не оценить: " + c.u.reason);
    }
    Say(out, "C1 = " + ResultText(r.c1, kPointStyle) + plus1);
    Say(out, "C2 = " + ResultText(r.c2, kPointStyle) + plus2);
    if (const std::string note = r.Note(kPointStyle); !note.empty()) Say(err, note);
    const ReportRequest asked{h1_, h2_, calib_.straight, report_, sample_};
    // An empty ctx.report counts as a failed report. C1 and C2 are already printed by then, so
    // exit code 2 can come with valid results on out.
    if (!report_.isEmpty() && !(ctx.report && ctx.report(asked, table.fitted, c, table.path))) {
        Say(err, "Не удалось записать отчет: " + Local(report_));
        return 2;
    }
    return 0;
}
}  // namespace

std::unique_ptr<Mode> CalcMode() {
    return std::make_unique<Calc>();
}
