// --check: the calibration checked against its own mixtures.
#include "calibcheck.h"
#include "climodes.h"
#include "shown.h"

// The calibration checked against its own standards: a heading, then a line per complete row
// of the table; exit 0 when every row holds within the tolerance, 1 when any does not.
int RunCheck(const CommandLine& cl, const Table& table, std::FILE* out) {
    const CalibrationCheck check =
        CheckCalibration(table.rows, table.fitted, cl.straight, cl.tolerance);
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
    return check.AllWithin() ? 0 : 1;
}
