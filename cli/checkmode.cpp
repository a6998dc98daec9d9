// --check: the calibration checked against its own mixtures.
#include "calibcheck.h"
#include "choices.h"
#include "chrombatch.h"
#include "climodes.h"
#include "mode.h"
#include "shown.h"

namespace {
class Check : public Mode {
  public:
    const ModeForm& Form() const override {
        static const ModeForm form{
            "check", "--check", {&opt::check}, {&opt::table, &opt::method, &opt::tolerance}};
        return form;
    }
    int Run(const RunContext& c) const override;

  protected:
    Error ReadValues(const Given& g) override {
        if (Error e = ReadCalibChoice(g, calib_)) return e;
        return ReadTolerance(g, tolerance_);
    }
    Error Refuse(const Given&, const std::vector<const Option*>&) const override { return Only(); }
    Error ReadArgs(const QStringList& args) override {
        if (!args.isEmpty()) return Only();
        return {};
    }

  private:
    QString Only() const { return "--check берет только " + Listed(Taken()); }

    CalibChoice calib_;
    double tolerance_ = kDefaultTolerance;  // percent
};

// The calibration checked against its own standards: a heading, then a line per complete row
// of the table; exit 0 when every row holds within the tolerance, 1 when any does not.
int Check::Run(const RunContext& c) const {
    Table table;
    if (!LoadTable(calib_.table, c.err, table)) return 2;
    return PrintCheck(table.fitted, calib_.straight, tolerance_, c.out, c.err) ? 0 : 1;
}
}  // namespace

std::unique_ptr<Mode> CheckMode() {
    return std::make_unique<Check>();
}

// A table that cannot be calibrated at all has each row say so, and why is said once, as the
// plot says it.
bool PrintCheck(const FittedCalibration& fitted, bool straight, double tolerance, std::FILE* out,
                std::FILE* err) {
    if (const std::string why = RefusalReason(fitted); !why.empty()) Say(err, why);
    const CalibrationCheck check = CheckCalibration(fitted, straight, tolerance);
    Say(out,
        "Строка;C1;C2;C1 обратно;C2 обратно;Откл. C1, %;Откл. C2, %;C1 без строки;"
        "C2 без строки;Откл. C1 без строки, %;Откл. C2 без строки, %;Сообщение");
    for (const CheckedRow& r : check.rows) {
        // The row's plain number: what is marked on the page is said in the message here.
        std::vector<std::string> cells = CheckRowTexts(r, kCommaStyle);
        cells[0] = std::to_string(r.row);
        cells.push_back(CsvField(r.message, ';'));
        std::string line = cells[0];
        for (std::size_t i = 1; i < cells.size(); ++i) line += ";" + cells[i];
        Say(out, line);
    }
    return check.AllWithin();
}
