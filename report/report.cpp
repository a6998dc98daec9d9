#include "report.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>
#include <QPdfWriter>

#include "charts.h"
#include "numbers.h"
#include "safesave.h"
#include "version.h"

namespace {
QString Fixed(double v, int prec) {
    return QString::fromStdString(FormatFixed(v, 0, prec));
}
QString Method(bool straight) {
    return straight ? "Прямая линия" : "Ломаная линия";
}
}  // namespace

bool MakeReport(ReportData& r, const CalibTable& table, const QString& dataFile, const QString& h1,
                const QString& h2, bool straight, double c1, double c2, const QString& status) {
    // The plot's reading of the table: the rows the calculation used, and both fits.
    const PlotData plot = BuildPlotData(table, straight, {});
    if (!plot.message.empty()) return false;
    r = ReportData{};
    r.dataFile = dataFile;
    for (const PlotPoint& p : plot.component[0].points)
        r.rows.push_back({QString::fromStdString(p.cells[0]).trimmed(),
                          QString::fromStdString(p.cells[1]).trimmed(),
                          QString::fromStdString(p.cells[2]).trimmed(),
                          QString::fromStdString(p.cells[3]).trimmed()});
    const ComponentPlot &first = plot.component[0], &second = plot.component[1];
    r.straight = straight;
    r.slope1 = first.slope, r.intercept1 = first.intercept, r.maxDev1 = first.worstDeviation;
    r.slope2 = second.slope, r.intercept2 = second.intercept, r.maxDev2 = second.worstDeviation;
    r.ratioMin = first.rangeMin, r.ratioMax = first.rangeMax;
    r.h1 = h1, r.h2 = h2;
    r.c1 = "= " + QString::fromStdString(FormatFixed(c1, 4, 2));
    r.c2 = "= " + QString::fromStdString(FormatFixed(c2, 4, 2));
    r.status = status.trimmed();
    r.when = QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm:ss");
    r.plot = BuildPlotData(table, straight, {true, c1, c2});
    return true;
}

QString ResultLine(const ReportData& r) {
    return QStringList{
        r.h1, r.h2, r.c1.mid(2).trimmed(), r.c2.mid(2).trimmed(), Method(r.straight), r.status}
        .join('\t');
}

void PaintReport(QPainter& p, const QRectF& page, const ReportData& r) {
    const double mm = p.device()->logicalDpiX() / 25.4;
    const QRectF area = page.adjusted(18 * mm, 15 * mm, -15 * mm, -15 * mm);
    QFont title("DejaVu Sans", 15, QFont::Bold), body("DejaVu Sans", 10), bold = body;
    bold.setBold(true);
    double y = area.top();
    auto line = [&](const QFont& f, const QString& text, double indent = 0) {
        p.setFont(f);
        const QFontMetricsF fm(f, p.device());
        p.drawText(QPointF(area.left() + indent, y + fm.ascent()), text);
        y += fm.height() * 1.25;
    };
    p.setPen(Qt::black);
    line(title, QString("Вирдан ver.") + kVersion + " — отчет о расчете");
    line(body, "Дата и время: " + r.when);
    line(body, "Файл данных: " + r.dataFile);
    y += 2 * mm;
    line(bold, "Калибровочные смеси");
    const double col = 28 * mm;
    p.setFont(bold);
    {
        const QFontMetricsF fm(body, p.device());
        const QStringList heads{"№", "C1", "H1", "C2", "H2"};
        for (int c = 0; c < 5; ++c)
            p.drawText(QPointF(area.left() + c * col, y + fm.ascent()), heads[c]);
        y += fm.height() * 1.25;
        p.setFont(body);
        int n = 0;
        for (const auto& row : r.rows) {
            p.drawText(QPointF(area.left(), y + fm.ascent()), QString::number(++n));
            for (int c = 0; c < 4; ++c)
                p.drawText(QPointF(area.left() + (c + 1) * col, y + fm.ascent()),
                           row[static_cast<std::size_t>(c)]);
            y += fm.height() * 1.25;
        }
    }
    y += 2 * mm;
    line(body, "Метод расчета: " + Method(r.straight));
    for (int k = 0; k < 2; ++k) {
        line(body,
             QString(k == 0 ? "Прямая линия, первый компонент" : "Прямая линия, второй компонент") +
                 ": наклон " + Fixed(k == 0 ? r.slope1 : r.slope2, 4) + ", свободный член " +
                 Fixed(k == 0 ? r.intercept1 : r.intercept2, 4) + ",");
        line(body, "наибольшее отклонение " + Fixed(k == 0 ? r.maxDev1 : r.maxDev2, 2) + " %",
             8 * mm);
    }
    line(body,
         "Диапазон калибровки C2/C1: от " + Fixed(r.ratioMin, 4) + " до " + Fixed(r.ratioMax, 4));
    y += 2 * mm;
    line(bold, "Высоты пиков: H1 = " + r.h1 + ", H2 = " + r.h2);
    line(bold, "Концентрации: C1 " + r.c1 + ", C2 " + r.c2);
    if (!r.status.isEmpty()) line(body, r.status);
    y += 4 * mm;

    // Both charts, drawn afresh as vectors by the plot's own builder, in a scene of their own:
    // no window is made for them.
    const double h = std::min((area.bottom() - y - 4 * mm) / 2, area.width() * 0.5);
    for (int k = 0; k < 2; ++k) {
        QGraphicsScene scene;
        CalibrationChart chart = MakeChart(k);
        scene.addItem(chart.chart);  // the scene owns it from here
        ShowChart(chart, r.plot, k);
        chart.chart->resize(QSizeF(760, 380));
        const QRectF target(area.left(), y + k * (h + 4 * mm), area.width(), h);
        scene.render(&p, target, chart.chart->geometry(), Qt::KeepAspectRatio);
    }
}

QByteArray ReportPdf(const ReportData& r) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle("Вирдан: отчет о расчете");
        pdf.setCreator(QString("Вирдан ver.") + kVersion);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        QPainter p(&pdf);
        PaintReport(p, QRectF(0, 0, pdf.width(), pdf.height()), r);
    }
    return buffer.data();
}

bool SaveReportPdf(const ReportData& r, const QString& path) {
    const QByteArray bytes = ReportPdf(r);
    return !bytes.isEmpty() &&
           SaveFileSafely(QFile::encodeName(path).constData(), bytes.constData(),
                          static_cast<std::size_t>(bytes.size()));
}
