// --calc: one calculation from two heights, with its U and the report when asked for.
#include <memory>

#include "climodes.h"
#include "fperror.h"
#include "shown.h"
#include "uncertainty.h"

int RunCalc(const CommandLine& cl, const Table& table, const ReportWriter& report, std::FILE* out,
            std::FILE* err) {
    const std::string h1 = Local(cl.h1), h2 = Local(cl.h2);
    // The report gives U whether or not the lines do.
    const bool withU = cl.uncertainty || !cl.report.isEmpty();
    std::unique_ptr<UncertaintyModel> model;
    if (withU && table.fitted.Ok()) model = std::make_unique<UncertaintyModel>(table.fitted);
    SampleHeights heights;
    heights.h[0] = TypedHeight(h1.c_str()), heights.h[1] = TypedHeight(h2.c_str());
    Calculation c;
    try {
        c = CalculateSample(table.fitted, model.get(), heights, cl.straight, cl.replicates);
    } catch (const EMathError& e) {
        Say(err, e.Message.str());
        return 1;
    }
    const CalcOutcome& r = c.result;
    for (int k = 0; k < 2; ++k)
        if (const std::string note = TypedHeightNote(k, (k ? h2 : h1).c_str()); !note.empty())
            Say(err, note);
    if (!r.ok) {
        Say(err, r.refusal);
        return 1;
    }
    std::string plus1, plus2;
    if (cl.uncertainty) {
        plus1 = " " + PlusMinusText(c.u.known, c.u.U1, r.c1, kPointStyle);
        plus2 = " " + PlusMinusText(c.u.known, c.u.U2, r.c2, kPointStyle);
        if (!c.u.known) Say(err, "Неопределенность не оценить: " + c.u.reason);
    }
    Say(out, "C1 = " + ResultText(r.c1, kPointStyle) + plus1);
    Say(out, "C2 = " + ResultText(r.c2, kPointStyle) + plus2);
    if (const std::string note = r.Note(kPointStyle); !note.empty()) Say(err, note);
    if (!cl.report.isEmpty() && !(report && report(cl, table.rows, table.fitted, c, table.path))) {
        Say(err, "Не удалось записать отчет: " + Local(cl.report));
        return 2;
    }
    return 0;
}
