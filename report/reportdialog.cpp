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
    QPushButton* chosen = nullptr;
    QObject::connect(buttons, &QDialogButtonBox::clicked, &dialog,
                     [&](QAbstractButton* b) { chosen = qobject_cast<QPushButton*>(b); });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    ReportChoice c;
    if (dialog.exec() != QDialog::Accepted) return c;
    c.sample = name->text().trimmed();
    c.action = chosen == print ? ReportChoice::Print
               : chosen == pdf ? ReportChoice::Pdf
                               : ReportChoice::Cancel;
    return c;
}

bool PrintReportWithDialog(QWidget* parent, const ReportData& r) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    QPainter p(&printer);
    PaintReport(p, QRectF(0, 0, printer.width(), printer.height()), r,
                [&printer] { return printer.newPage(); });
    return true;
}

ReportSaved SaveReportWithDialog(QWidget* parent, const ReportData& r,
                                 const std::function<QString()>& chooseName) {
    ReportSaved s;
    s.path = chooseName ? chooseName()
                        : QFileDialog::getSaveFileName(
                              parent, "Сохранить отчет",
                              ProposedReportName(r.dataFile, QDate::currentDate()), "PDF (*.pdf)");
    if (s.path.isEmpty()) return s;
    s.outcome = SaveReportPdf(r, s.path) ? ReportSaved::Saved : ReportSaved::Failed;
    return s;
}
