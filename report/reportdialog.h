// The report's dialogs: the sample's name with the choice to print or save, the printer's own
// dialog, and the PDF's file dialog. The main window asks them; the page is report.h's.
#pragma once

#include <QString>
#include <functional>

#include "report.h"

class QWidget;

// «Отчет о расчете»: the sample's name for the page, then «Печать...», «Сохранить в PDF...»
// or «Отмена».
struct ReportChoice {
    enum Action { Cancel, Print, Pdf } action = Cancel;
    QString sample;  // as typed, trimmed
};
ReportChoice AskReport(QWidget* parent, const QString& sample);

// The report printed after the printer's dialog; false when it was cancelled.
bool PrintReportWithDialog(QWidget* parent, const ReportData& r);

// The report saved as PDF under a name from the file dialog (or from chooseName, which stands
// in for it in tests), proposed as the data file's name and the date: the name it was written
// under, or why not.
struct ReportSaved {
    enum Outcome { Saved, NoName, Failed } outcome = NoName;
    QString path;
};
ReportSaved SaveReportWithDialog(QWidget* parent, const ReportData& r,
                                 const std::function<QString()>& chooseName = {});

// The same for the report of a sequence.
bool PrintSequenceReportWithDialog(QWidget* parent, const SequenceReport& r);
ReportSaved SaveSequenceReportWithDialog(QWidget* parent, const SequenceReport& r,
                                         const std::function<QString()>& chooseName = {});
