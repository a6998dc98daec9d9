/*
 * Asks the user what to do with a finished report, then prints it or writes it as a PDF. AskReport
 * hands back just the choice and the sample's name; starting the matching print or save function
 * is left to its caller. Both kinds of report share one printing path and one saving path in the
 * unnamed namespace, and differ in the painting or saving function passed in. A cancelled dialog
 * ends either path before anything is drawn or written.
 */
#include "reportdialog.h"

#include <QDate>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

ReportChoice AskReport(QWidget* parent, const QString& sample) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Отчет о расчете");
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(sample, &dialog);
    name->setObjectName("sampleName");
    name->setAccessibleName("Образец");
    form->addRow("Образец:", name);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* print = buttons->addButton("Печать...", QDialogButtonBox::AcceptRole);
    QPushButton* pdf = buttons->addButton("Сохранить в PDF...", QDialogButtonBox::AcceptRole);
    pdf->setObjectName("savePdf");
    buttons->addButton("Отмена", QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // «Печать...» and «Сохранить в PDF...» both have the accept role, so exec() returns Accepted
    // for either; the button remembered here tells them apart once the dialog has closed.
    QPushButton* chosen = nullptr;
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog,
                     [&](QAbstractButton* b) { chosen = qobject_cast<QPushButton*>(b); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    ReportChoice c;
    // Escape or closing the window ends here as «Отмена» does: the choice keeps its default Cancel
    // and an empty sample, whatever was typed.
    if (dialog.exec() != QDialog::Accepted) return c;
    c.sample = name->text().trimmed();
    c.action = chosen == print ? ReportChoice::Print
               : chosen == pdf ? ReportChoice::Pdf
                               : ReportChoice::Cancel;
    return c;
}

namespace {
using Painting = std::function<void(QPainter&, const QRectF&, const std::function<bool()>&)>;

bool PrintWithDialog(QWidget* parent, const Painting& paint) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // Declared after the printer, so the painter is destroyed first and finishes the job while the
    // printer still exists.
    QPainter p(&printer);
    paint(p, QRectF(0, 0, printer.width(), printer.height()),
          [&printer] { return printer.newPage(); });
    return true;
}

ReportSaved SaveWithDialog(QWidget* parent, const QString& proposed,
                           const std::function<QString()>& chooseName,
                           const std::function<bool(const QString&)>& save) {
    ReportSaved s;
    s.path = chooseName
                 ? chooseName()
                 : QFileDialog::getSaveFileName(parent, "Сохранить отчет", proposed, "PDF (*.pdf)");
    // An empty path leaves the outcome at its default NoName, so a cancelled dialog is not
    // reported as a failed save.
    if (s.path.isEmpty()) return s;
    s.outcome = save(s.path) ? ReportSaved::Saved : ReportSaved::Failed;
    return s;
}
}  // namespace

bool PrintReportWithDialog(QWidget* parent, const ReportData& r) {
    return PrintWithDialog(
        parent, [&r](QPainter& p, const QRectF& page, const std::function<bool()>& newPage) {
            PaintReport(p, page, r, newPage);
        });
}

ReportSaved SaveReportWithDialog(QWidget* parent, const ReportData& r,
                                 const std::function<QString()>& chooseName) {
    return SaveWithDialog(parent, ProposedReportName(r.dataFile, QDate::currentDate()), chooseName,
                          [&r](const QString& path) { return SaveReportPdf(r, path); });
}

bool PrintSequenceReportWithDialog(QWidget* parent, const SequenceReport& r) {
    return PrintWithDialog(
        parent, [&r](QPainter& p, const QRectF& page, const std::function<bool()>& newPage) {
            PaintSequenceReport(p, page, r, newPage);
        });
}

ReportSaved SaveSequenceReportWithDialog(QWidget* parent, const SequenceReport& r,
                                         const std::function<QString()>& chooseName) {
    // A sequence's report has no data file of its own; the proposed name comes from its
    // calibration's.
    return SaveWithDialog(parent, ProposedReportName(r.calibration.dataFile, QDate::currentDate()),
                          chooseName,
                          [&r](const QString& path) { return SaveSequenceReportPdf(r, path); });
}
