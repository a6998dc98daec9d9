// The lab report of one calculation: one page drawn by one painting routine, for a PDF file,
// the printer and the tests alike.
#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <vector>

#include "calibcheck.h"
#include "calibtable.h"
#include "plotdata.h"
#include "uncertainty.h"

class QPainter;
class QRectF;

struct ReportData {
    QString dataFile;                          // the data file's full path
    QString sample;                            // the sample's name, when given
    std::vector<std::array<QString, 4>> rows;  // the calibration rows used: C1, H1, C2, H2
    std::vector<int> rowNumbers;               // each one's number in the table
    struct LeftOut {
        int row;  // its number in the table
        std::array<QString, 4> cells;
    };
    std::vector<LeftOut> excluded;  // the rows left out of the calculation
    bool straight = true;
    double slope1 = 0, intercept1 = 0, slope2 = 0, intercept2 = 0;
    double maxDev1 = 0, maxDev2 = 0;  // the straight line's worst deviations, %
    double ratioMin = 0, ratioMax = 0;
    QString h1, h2;       // the heights as typed, with a decimal comma
    QString heightsFrom;  // where the heights were measured (a chromatogram), when known
    QString c1, c2;       // the results for the record: decimal comma, three significant digits
    QString u1, u2;       // their expanded uncertainties in the same style, "?" when there is none
    QString uncertainty;  // how they were computed, or why there is none
    QString status;       // the status text, when there is one
    QString when;         // date and time of the report
    PlotData plot;        // both charts, with the sample
    CalibrationCheck check;  // every mixture back-calculated and predicted without itself
};

// Fills a report from the calculation's table and the calibration fitted from it, and the
// calculation itself (its heights, results and U, read as they were worked out); h1 and h2
// are the heights as the user reads them. False when the calibration is refused.
bool MakeReport(ReportData& r, const CalibTable& table, const FittedCalibration& fitted,
                const QString& dataFile, const Calculation& calc, const QString& h1,
                const QString& h2, bool straight, const QString& status,
                const QString& sample = {});

// Draws the page into the painter's device; page is the device's own rectangle. With newPage
// (a PDF or a printer), the calibration check follows on a second page.
void PaintReport(QPainter& p, const QRectF& page, const ReportData& r,
                 const std::function<bool()>& newPage = {});

// The page as PDF bytes.
QByteArray ReportPdf(const ReportData& r);
// Writes the PDF as data files are written: whole, or not at all.
bool SaveReportPdf(const ReportData& r, const QString& path);
// The last result as one spreadsheet row: H1, H2, C1, C2, method, status, U(C1), U(C2),
// tab-separated, every number with the decimal comma, as the user's table has it.
QString ResultLine(const ReportData& r);
// The name the PDF dialog proposes: the data file's name and the date.
QString ProposedReportName(const QString& dataFile, const QDate& date);
