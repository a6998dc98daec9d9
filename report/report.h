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

// Fills the calibration's part of a report from the calibration fitted from the table (with
// the table's rows): the data file, the rows used and left out, both lines, the range, the
// check and the charts with the sample given. False when the calibration is refused.
bool MakeCalibrationReport(ReportData& r, const FittedCalibration& fitted, const QString& dataFile,
                           bool straight, const PlotSample& sample = {});

// Fills a report from the calibration fitted from the calculation's table, and the calculation
// itself (its heights, results and U, read as they were worked out); h1 and h2 are the heights
// as the user reads them. False when the calibration is refused.
bool MakeReport(ReportData& r, const FittedCalibration& fitted, const QString& dataFile,
                const Calculation& calc, const QString& h1, const QString& h2, bool straight,
                const QString& status, const QString& sample = {});

// Draws the page into the painter's device; page is the device's own rectangle. With newPage
// (a PDF or a printer), the calibration check follows on a second page.
void PaintReport(QPainter& p, const QRectF& page, const ReportData& r,
                 const std::function<bool()>& newPage = {});

// The report of a calibration from a sequence of chromatograms: the standards with their
// files and heights, the calibration with its lines, charts and check, and the samples'
// results. Each text as the sequence's window shows it.
struct SequenceReport {
    ReportData calibration;  // the data file, the table, the lines, the check and the charts
    QString windows;         // where each height was measured: each window and its source
    struct Standard {
        QString row;  // the table's row its mixture took, "—" when left out
        QString file, c1, c2, h1, h2, source, message;
    };
    std::vector<Standard> standards;
    QStringList notes;  // what was said of the whole
    struct Sample {
        QString file, name, h1, h2, c1, c2, message;  // c1, c2 with their U: "2,96 ± 0,13"
    };
    std::vector<Sample> samples;
    QString samplesBasis;  // what U rests on
};
// The first page; with newPage, the charts on a second and the check and the samples on a
// third.
void PaintSequenceReport(QPainter& p, const QRectF& page, const SequenceReport& r,
                         const std::function<bool()>& newPage = {});
QByteArray SequenceReportPdf(const SequenceReport& r);
bool SaveSequenceReportPdf(const SequenceReport& r, const QString& path);

// The page as PDF bytes.
QByteArray ReportPdf(const ReportData& r);
// Writes the PDF as data files are written: whole, or not at all.
bool SaveReportPdf(const ReportData& r, const QString& path);
// The last result as one spreadsheet row: H1, H2, C1, C2, method, status, U(C1), U(C2),
// tab-separated, every number with the decimal comma, as the user's table has it.
QString ResultLine(const ReportData& r);
// The name the PDF dialog proposes: the data file's name and the date.
QString ProposedReportName(const QString& dataFile, const QDate& date);
