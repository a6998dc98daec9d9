/*
 * Turns two peak heights and a fitted calibration into two concentrations, or into a refusal with
 * its status and text. Typed heights enter through Solve or Calculate, and numbers through
 * SolveHeights, where the equations are solved. Warnings about a successful answer are kept in the
 * outcome and put into words by Note.
 */
#include "calculate.h"

#include <cmath>

#include "fperror.h"
#include "numberread.h"

namespace {
// A height beyond the range of a double reads as infinite and is refused as well.
bool Bad(double h) {
    // Written as a negated comparison so that NaN, which compares false, is refused too. The sign
    // is not tested: a negative height of sufficient size passes.
    return !(std::fabs(h) > kZero) || !std::isfinite(h);
}

CalcOutcome Refused(CalcStatus status, std::string text) {
    CalcOutcome out;
    out.status = status;
    out.refusal = std::move(text);
    return out;
}

CalcStatus StatusOf(CalibStatus s) {
    switch (s) {
        case CalibStatus::Ok:
            return CalcStatus::Ok;
        case CalibStatus::TooFew:
            return CalcStatus::TooFew;
        case CalibStatus::Singular:
            return CalcStatus::Singular;
        case CalibStatus::Arithmetic:
            break;
    }
    // Arithmetic leaves the switch to arrive here, as would a value outside the listed ones.
    return CalcStatus::Arithmetic;
}
}  // namespace

const char* OutsideText() {
    return "Отношение концентраций выходит за границы калибровки!";
}

std::string SeveralAnswersText(double c1, double c2,
                               const std::vector<std::pair<double, double>>& others,
                               NumberStyle style) {
    // The pair c1, c2 counts as well, so two others make 3 and pick kWords[1]. At least one other
    // is required, or count - 2 would wrap below zero; Note checks this before calling.
    const std::size_t count = others.size() + 1;
    static const char* const kWords[] = {"два решения", "три решения", "четыре решения"};
    std::string text = "Ломаная линия дает ";
    text += count <= 4 ? kWords[count - 2] : std::to_string(count) + " решений";
    const auto pair = [style](double a, double b) {
        return ResultText(a, style) + " / " + ResultText(b, style);
    };
    text += ": " + pair(c1, c2);
    // The last pair is joined by the conjunction and earlier ones by commas, as in "a, b и c".
    for (std::size_t i = 0; i < others.size(); ++i)
        text += (i + 1 == others.size() ? " и " : ", ") + pair(others[i].first, others[i].second);
    return text;
}

double TypedHeight(const char* text) {
    return ReadTypedHeight(text).value;
}

std::string TypedHeightNote(int k, const char* text, NumberStyle style) {
    const TypedNumber typed = ReadTypedHeight(text);
    if (!typed.Read() || typed.rest.empty()) return {};
    // k counts from zero, so k = 0 is named H1.
    return "H" + std::to_string(k + 1) + ": прочитано " +
           WithMark(std::string(typed.number), style) + ", «" + std::string(typed.rest) +
           "» не учтено.";
}

CalcOutcome Solve(const FittedCalibration& calib, const char* h1Text, const char* h2Text,
                  bool straight) {
    if (!calib.Ok()) return Refused(StatusOf(calib.status), calib.message);
    return SolveHeights(calib, TypedHeight(h1Text), TypedHeight(h2Text), straight);
}

CalcOutcome SolveHeights(const FittedCalibration& calib, double h1, double h2, bool straight) {
    // Tested here as well as in Solve, since callers with numeric heights come straight in.
    if (!calib.Ok()) return Refused(StatusOf(calib.status), calib.message);
    if (Bad(h1) || Bad(h2)) return Refused(CalcStatus::WrongHeight, "Ошибочная высота пика!");
    const CalibLines lines = calib.Lines();
    CalcOutcome out;
    if (!SolveOnLines(lines, straight, h1, h2, out.c1, out.c2))
        return Refused(CalcStatus::Singular, RefusalText(CalibStatus::Singular));
    out.ok = true;
    out.status = CalcStatus::Ok;
    // Being outside the calibration is a warning and not a refusal: ok stays true.
    out.outside = SolutionOutside(lines, out.c1, out.c2);
    if (!straight) out.others = OtherBrokenSolutions(lines, h1, h2, out.c1, out.c2);
    return out;
}

std::string CalcOutcome::Note(NumberStyle style) const {
    std::string note = outside ? OutsideText() : "";
    if (!others.empty())
        note += (note.empty() ? "" : " ") + SeveralAnswersText(c1, c2, others, style);
    // Both warnings may apply and are then separated by a space; with neither the note is empty.
    return note;
}

CalcOutcome Calculate(const FittedCalibration& calib, const char* h1Text, const char* h2Text,
                      bool straight) {
    // An arithmetic failure of the fit is thrown here, while Solve would return it as a refusal.
    // Other failed fits still come back as outcomes.
    if (calib.status == CalibStatus::Arithmetic) throw EMathError(AnsiString(calib.message));
    return Solve(calib, h1Text, h2Text, straight);
}
