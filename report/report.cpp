#include "report.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QLegend>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QValueAxis>
#include <utility>

#include "ansistring.h"
#include "charts.h"
#include "numbertext.h"
#include "safesave.h"
#include "shown.h"
#include "uncertainty.h"
#include "version.h"

namespace {
// Every number of the record with the decimal comma: the typed ones too.
QString Comma(const QString& typed) {
    return QString::fromStdString(WithMark(typed.toStdString(), kCommaStyle));
}
QString Fixed(double v, int decimals) {
    return QString::fromStdString(FixedText(v, decimals, kCommaStyle));
}
QStringList Texts(const std::vector<std::string>& utf8) {
    QStringList out;
    for (const std::string& s : utf8) out << QString::fromStdString(s);
    return out;
}
QStringList CheckColumns() {
    return Texts(CheckHeadings());
}
QStringList CheckCells(const CheckedRow& r) {
    return Texts(CheckRowTexts(r, kCommaStyle));
}
QString Method(bool straight) {
    return MethodName(straight);
}
}  // namespace

bool MakeCalibrationReport(ReportData& r, const FittedCalibration& fitted, const QString& dataFile,
                           bool straight, const PlotSample& sample) {
    // The plot's reading of the table: the rows the calculation used, both fits, and the
    // charts with the sample.
    PlotData plot = BuildPlotData(fitted, straight, sample);
    if (!plot.message.empty()) return false;
    r = ReportData{};
    r.dataFile = dataFile;
    auto cells = [](const std::array<std::string, 4>& utf8) {
        std::array<QString, 4> out;
        for (std::size_t c = 0; c < 4; ++c)
            out[c] = Comma(QString::fromStdString(utf8[c]).trimmed());
        return out;
    };
    for (const PlotPoint& p : plot.component[0].points) {
        r.rows.push_back(cells(p.cells));
        r.rowNumbers.push_back(p.row);
    }
    for (const CalibRow& row : fitted.rows)
        if (row.excluded) {
            std::array<std::string, 4> utf8;
            for (std::size_t c = 0; c < 4; ++c) utf8[c] = Utf8FromAnsi(row.cells[c]);
            r.excluded.push_back({row.number, cells(utf8)});
        }
    const ComponentPlot &first = plot.component[0], &second = plot.component[1];
    r.straight = straight;
    r.slope1 = first.slope, r.intercept1 = first.intercept, r.maxDev1 = first.worstDeviation;
    r.slope2 = second.slope, r.intercept2 = second.intercept, r.maxDev2 = second.worstDeviation;
    r.ratioMin = first.rangeMin, r.ratioMax = first.rangeMax;
    r.check = CheckCalibration(fitted, straight);
    r.when = QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm:ss");
    r.plot = std::move(plot);
    return true;
}

bool MakeReport(ReportData& r, const FittedCalibration& fitted, const QString& dataFile,
                const Calculation& calc, const QString& h1, const QString& h2, bool straight,
                const QString& status, const QString& sample) {
    const double c1 = calc.result.c1, c2 = calc.result.c2;
    if (!MakeCalibrationReport(r, fitted, dataFile, straight, {true, c1, c2})) return false;
    r.sample = sample.trimmed();
    r.h1 = Comma(h1.trimmed()), r.h2 = Comma(h2.trimmed());
    r.c1 = QString::fromStdString(RecordResultText(c1, kCommaStyle));
    r.c2 = QString::fromStdString(RecordResultText(c2, kCommaStyle));
    const ResultUncertainty& u = calc.u;
    r.u1 = u.known ? QString::fromStdString(UncertaintyText(u.U1, c1, kCommaStyle)) : "?";
    r.u2 = u.known ? QString::fromStdString(UncertaintyText(u.U2, c2, kCommaStyle)) : "?";
    r.uncertainty = QString::fromStdString(UncertaintyRecord(u, straight));
    r.status = status.trimmed();
    return true;
}

QString ResultLine(const ReportData& r) {
    return QStringList{r.h1, r.h2, r.c1, r.c2, Method(r.straight), r.status, r.u1, r.u2}.join('\t');
}

QString ProposedReportName(const QString& dataFile, const QDate& date) {
    QString base = QFileInfo(dataFile).completeBaseName();
    if (base.isEmpty()) base = "отчет";
    return base + "_" + date.toString("yyyy-MM-dd") + ".pdf";
}

namespace {
// A path cut into lines that fit the width, at folder separators where it can be, anywhere
// in a name too long for a line of its own.
QStringList WrapPath(const QString& text, const QFontMetricsF& fm, double width) {
    QStringList lines;
    QString current;
    QStringList pieces;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype slash = text.indexOf('/', at + 1);
        if (slash < 0) slash = text.size();
        pieces << text.mid(at, slash - at);
        at = slash;
    }
    for (const QString& piece : pieces) {
        if (fm.horizontalAdvance(current + piece) <= width) {
            current += piece;
            continue;
        }
        if (!current.isEmpty()) lines << current, current.clear();
        for (const QChar ch : piece) {
            if (fm.horizontalAdvance(current + ch) > width && !current.isEmpty())
                lines << current, current.clear();
            current += ch;
        }
    }
    if (!current.isEmpty() || lines.isEmpty()) lines << current;
    return lines;
}

// The charts' texts in pixels of the chart's own scene, so that on paper, at the scale the
// chart is drawn, they are at least `points` high.
void ChartFonts(const CalibrationChart& c, double pixels) {
    QFont font("DejaVu Sans");
    font.setPixelSize(std::max(1, static_cast<int>(std::ceil(pixels))));
    QFont bold = font;
    bold.setBold(true);
    c.chart->setTitleFont(bold);
    c.chart->legend()->setFont(font);
    // Paper has no room to spare around the plot area.
    c.chart->setMargins(QMargins(0, 0, 0, 0));
    c.chart->setBackgroundRoundness(0);
    for (QValueAxis* axis : {c.x, c.y}) {
        axis->setLabelsFont(font);
        axis->setTitleFont(font);
    }
}
}  // namespace

namespace {
// The page, written from the top down: one step for each part of the report.
class Page {
  public:
    Page(QPainter& p, const QRectF& page)
        : p_(p),
          mm_(p.device()->logicalDpiX() / 25.4),
          area_(page.adjusted(18 * mm_, 15 * mm_, -15 * mm_, -15 * mm_)),
          y_(area_.top()) {
        bold_.setBold(true);
        p_.setPen(Qt::black);
    }

    void Heading(const ReportData& r, const QString& what = "отчет о расчете") {
        Line(title_, QString::fromStdString(VersionLine()) + " — " + what);
        Line(body_, "Дата и время: " + r.when);
        const QString label = "Файл данных: ";
        const QFontMetricsF fm(body_, p_.device());
        const double indent = fm.horizontalAdvance(label);
        const QStringList parts = WrapPath(r.dataFile, fm, area_.width() - indent);
        for (qsizetype i = 0; i < parts.size(); ++i)
            Line(body_, (i ? "" : label) + parts[i], i ? indent : 0);
        if (!r.sample.isEmpty()) Line(bold_, "Образец: " + r.sample);
        Gap(2);
    }

    // Numbers right-aligned on their decimal mark, each column under its heading.
    void Table(const ReportData& r) {
        Line(bold_, "Калибровочные смеси");
        const double col = 30 * mm_, number = 10 * mm_;
        const QFontMetricsF fm(body_, p_.device());
        auto split = [](const QString& cell) {
            const qsizetype mark = cell.indexOf(QRegularExpression("[,.eE]"));
            return mark < 0 ? std::pair(cell, QString())
                            : std::pair(cell.left(mark), cell.mid(mark));
        };
        std::array<double, 4> whole{}, fraction{};
        auto measure = [&](const std::array<QString, 4>& row) {
            for (std::size_t c = 0; c < 4; ++c) {
                const auto [w, f] = split(row[c]);
                whole[c] = std::max(whole[c], fm.horizontalAdvance(w));
                fraction[c] = std::max(fraction[c], fm.horizontalAdvance(f));
            }
        };
        for (const auto& row : r.rows) measure(row);
        for (const auto& left : r.excluded) measure(left.cells);
        auto x0 = [&](std::size_t c) { return area_.left() + number + c * col; };
        p_.setFont(bold_);
        const QStringList heads{"C1", "H1", "C2", "H2"};
        p_.drawText(QPointF(area_.left(), y_ + fm.ascent()), "№");
        for (std::size_t c = 0; c < 4; ++c) {
            const double right = x0(c) + whole[c] + fraction[c];
            const QString& head = heads[static_cast<qsizetype>(c)];
            p_.drawText(
                QPointF(std::max(x0(c), right - fm.horizontalAdvance(head)), y_ + fm.ascent()),
                head);
        }
        y_ += fm.height() * 1.25;
        p_.setFont(body_);
        auto drawRow = [&](const QString& label, const std::array<QString, 4>& row) {
            p_.drawText(QPointF(area_.left(), y_ + fm.ascent()), label);
            for (std::size_t c = 0; c < 4; ++c) {
                const auto [w, f] = split(row[c]);
                const double mark = x0(c) + whole[c];
                p_.drawText(QPointF(mark - fm.horizontalAdvance(w), y_ + fm.ascent()), w);
                p_.drawText(QPointF(mark, y_ + fm.ascent()), f);
            }
            y_ += fm.height() * 1.25;
        };
        // Every row keeps its number in the table, the rows left out too.
        for (std::size_t i = 0; i < r.rows.size(); ++i)
            drawRow(QString::number(i < r.rowNumbers.size() ? r.rowNumbers[i] : int(i) + 1),
                    r.rows[i]);
        if (!r.excluded.empty()) {
            // Under the table, in grey, by their numbers in the table and marked.
            Line(body_, "Исключены из расчета (× — строка таблицы):");
            p_.save();
            p_.setPen(QColor(0x70, 0x70, 0x70));
            for (const auto& left : r.excluded)
                drawRow("× " + QString::number(left.row), left.cells);
            p_.restore();
        }
        Gap(2);
    }

    void Fits(const ReportData& r) {
        Line(body_, "Метод расчета: " + Method(r.straight));
        for (int k = 0; k < 2; ++k) {
            Line(body_, Method(true) + (k == 0 ? ", первый компонент" : ", второй компонент") +
                            ": наклон " + Fixed(k == 0 ? r.slope1 : r.slope2, 4) +
                            ", свободный член " + Fixed(k == 0 ? r.intercept1 : r.intercept2, 4) +
                            ",");
            // One precision for the deviation wherever it is shown: the advice's and the plot's.
            Line(body_, "наибольшее отклонение " + Fixed(k == 0 ? r.maxDev1 : r.maxDev2, 1) + " %",
                 8 * mm_);
        }
        Line(body_, "Диапазон калибровки C2/C1: от " + Fixed(r.ratioMin, 4) + " до " +
                        Fixed(r.ratioMax, 4));
        Gap(2);
    }

    void Results(const ReportData& r) {
        Line(bold_, "Высоты пиков: H1 = " + r.h1 + "; H2 = " + r.h2);
        if (!r.heightsFrom.isEmpty())
            for (const QString& line : r.heightsFrom.split('\n')) Line(body_, line);
        Line(bold_, "Концентрации: C1 = " + r.c1 + " ± " + r.u1 + "; C2 = " + r.c2 + " ± " + r.u2);
        Line(body_, r.uncertainty);
        if (!r.status.isEmpty()) Line(body_, r.status);
        Gap(4);
    }

    // Every mixture calculated back and without itself, in a smaller type: a row beyond the
    // tolerance is marked «!», a row left out «×», as on the plot window's table.
    void Check(const ReportData& r) {
        if (r.check.rows.empty()) return;
        Line(bold_,
             "Проверка калибровки (допуск ± " + Comma(QString::number(r.check.tolerance)) + " %)");
        std::vector<QStringList> cells;
        for (const CheckedRow& c : r.check.rows) cells.push_back(CheckCells(c));
        const QFont small = Columns(CheckColumns(), cells, 1);
        Line(small,
             "Откл. — отклонение от введенной концентрации, %; «без» — по калибровке "
             "без этой строки;");
        Line(small, "! — вне допуска; × — исключена из расчета.");
        Gap(2);
    }

    // The standards of a sequence, each file with its heights, then what was said of them.
    void Standards(const SequenceReport& r) {
        Line(bold_, "Стандарты: хроматограммы смесей");
        for (const QString& line : r.windows.split('\n')) Line(body_, line);
        std::vector<QStringList> cells;
        QStringList said;
        for (const SequenceReport::Standard& s : r.standards) {
            QString mark;
            if (!s.message.isEmpty()) {
                said << QString("%1) %2: %3").arg(said.size() + 1).arg(s.file, s.message);
                mark = QString(" %1)").arg(said.size());
            }
            cells.push_back({s.row, s.file + mark, s.c1, s.c2, s.h1, s.h2, s.source});
        }
        const QFont small =
            Columns({"Строка", "Файл", "C1", "C2", "H1 ± u", "H2 ± u", "Источник"}, cells, 2);
        for (const QString& line : said + r.notes) Line(small, line);
        Line(small,
             "Строка — строка таблицы калибровки, «—» — файл не вошел в калибровку; u — "
             "стандартная неопределенность высоты: разброс повторных вводов смеси и "
             "неопределенность подгонки.");
        Gap(2);
    }

    // The samples of a sequence against its calibration, each with C1 ± U and C2 ± U.
    void Samples(const SequenceReport& r) {
        if (r.samples.empty()) return;
        Line(bold_, "Образцы");
        std::vector<QStringList> cells;
        QStringList said;
        for (const SequenceReport::Sample& s : r.samples) {
            QString mark;
            if (!s.message.isEmpty()) {
                said << QString("%1) %2: %3").arg(said.size() + 1).arg(s.file, s.message);
                mark = QString(" %1)").arg(said.size());
            }
            cells.push_back({s.file + mark, s.name, s.h1, s.h2, s.c1, s.c2});
        }
        const QFont small = Columns({"Файл", "Образец", "H1", "H2", "C1 ± U", "C2 ± U"}, cells, 2);
        for (const QString& line : said) Line(small, line);
        if (!r.samplesBasis.isEmpty()) Line(small, r.samplesBasis);
        Gap(2);
    }

    bool Room(double millimetres) const { return area_.bottom() - y_ > millimetres * mm_; }

    // Both charts, drawn afresh as vectors by the plot's own builder, in a scene of their own:
    // no window is made for them. Their texts are sized for the paper, at least 8 points.
    void Charts(const ReportData& r) {
        const double h = std::min((area_.bottom() - y_ - 4 * mm_) / 2, area_.width() * 0.6);
        // The scene has the target's shape, so the chart fills it; its units scale to paper.
        const QSizeF scene(760, 760 * h / area_.width());
        const double scale = area_.width() / scene.width();      // device pixels per unit
        const double point = p_.device()->logicalDpiY() / 72.0;  // device pixels per point
        for (int k = 0; k < 2; ++k) {
            QGraphicsScene graphics;
            CalibrationChart chart = MakeChart(k);
            graphics.addItem(chart.chart);  // the scene owns it from here
            ChartFonts(chart, 8.5 * point / scale);
            ShowChart(chart, r.plot, k);
            chart.chart->resize(scene);
            const QRectF target(area_.left(), y_ + k * (h + 4 * mm_), area_.width(), h);
            graphics.render(&p_, target, chart.chart->geometry(), Qt::KeepAspectRatio);
        }
    }

  private:
    // A table in a smaller type: each column as wide as its widest text, a gap between them;
    // a smaller font still when the texts are too long for the page, so that no two columns
    // ever run together. The first `left` columns are aligned left, the others (numbers)
    // right. The font used, for what is said under it.
    QFont Columns(const QStringList& heads, const std::vector<QStringList>& cells, int left) {
        QFont small = body_;
        small.setPointSizeF(9);
        std::vector<double> width(static_cast<std::size_t>(heads.size()));
        auto measure = [&](const QFont& f) {
            QFont bold = f;
            bold.setBold(true);
            const QFontMetricsF plain(f, p_.device()), heavy(bold, p_.device());
            double total = 0;
            for (qsizetype c = 0; c < heads.size(); ++c) {
                double w = heavy.horizontalAdvance(heads[c]);
                for (const QStringList& row : cells)
                    if (c < row.size()) w = std::max(w, plain.horizontalAdvance(row[c]));
                width[static_cast<std::size_t>(c)] = w;
                total += w + 2 * mm_;
            }
            return total;
        };
        double total = measure(small);
        while (total > area_.width() && small.pointSizeF() > 5) {
            small.setPointSizeF(std::max(5.0, small.pointSizeF() * area_.width() / total - 0.1));
            total = measure(small);
        }
        const double spare = std::max(0.0, (area_.width() - total) / heads.size());
        QFont smallBold = small;
        smallBold.setBold(true);
        const QFontMetricsF fm(small, p_.device());
        auto row = [&](const QFont& f, const QStringList& texts) {
            p_.setFont(f);
            const QFontMetricsF m(f, p_.device());
            double from = area_.left();
            for (qsizetype c = 0; c < texts.size() && c < heads.size(); ++c) {
                const double right = from + width[static_cast<std::size_t>(c)] + 2 * mm_ + spare;
                const double at = c < left ? from : right - mm_ - m.horizontalAdvance(texts[c]);
                p_.drawText(QPointF(at, y_ + fm.ascent()), texts[c]);
                from = right;
            }
            y_ += fm.height() * 1.2;
        };
        row(smallBold, heads);
        for (const QStringList& texts : cells) row(small, texts);
        return small;
    }

    // A line of text inside the margins: wrapped at blanks onto the lines it needs, the
    // following ones indented as its first.
    void Line(const QFont& f, const QString& text, double indent = 0) {
        p_.setFont(f);
        const QFontMetricsF fm(f, p_.device());
        const double width = area_.width() - indent;
        QString line;
        const auto put = [&] {
            p_.drawText(QPointF(area_.left() + indent, y_ + fm.ascent()), line);
            y_ += fm.height() * 1.25;
            line.clear();
        };
        for (const QString& word : text.split(' ')) {
            const QString longer = line.isEmpty() ? word : line + ' ' + word;
            if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) put();
            line = line.isEmpty() ? word : line + ' ' + word;
        }
        put();
    }
    void Gap(double millimetres) { y_ += millimetres * mm_; }

    QPainter& p_;
    const double mm_;
    const QRectF area_;
    double y_;
    QFont title_{"DejaVu Sans", 15, QFont::Bold}, body_{"DejaVu Sans", 10}, bold_{body_};
};
}  // namespace

void PaintReport(QPainter& p, const QRectF& page, const ReportData& r,
                 const std::function<bool()>& newPage) {
    Page sheet(p, page);
    sheet.Heading(r);
    sheet.Table(r);
    sheet.Fits(r);
    sheet.Results(r);
    sheet.Charts(r);
    // The check on a page of its own: on the first, ten rows of it would leave the charts too
    // little room to be read.
    if (r.check.rows.empty() || !newPage || !newPage()) return;
    Page second(p, page);
    second.Heading(r);
    second.Check(r);
}

void PaintSequenceReport(QPainter& p, const QRectF& page, const SequenceReport& r,
                         const std::function<bool()>& newPage) {
    const QString what = "калибровка по хроматограммам";
    Page sheet(p, page);
    sheet.Heading(r.calibration, what);
    sheet.Standards(r);
    sheet.Table(r.calibration);
    sheet.Fits(r.calibration);
    if (!newPage) return;
    // The charts on a page of their own, as large as on a calculation's; the check and the
    // samples after them.
    if (!newPage()) return;
    Page charts(p, page);
    charts.Heading(r.calibration, what);
    charts.Charts(r.calibration);
    if (!newPage()) return;
    Page last(p, page);
    last.Heading(r.calibration, what);
    last.Check(r.calibration);
    last.Samples(r);
}

namespace {
// A report as PDF bytes, A4 at 300 dpi, however its pages are painted.
QByteArray Pdf(
    const QString& title,
    const std::function<void(QPainter&, const QRectF&, const std::function<bool()>&)>& paint) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        pdf.setTitle(title);
        pdf.setCreator(QString::fromStdString(VersionLine()));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setResolution(300);
        QPainter p(&pdf);
        paint(p, QRectF(0, 0, pdf.width(), pdf.height()), [&pdf] { return pdf.newPage(); });
    }
    return buffer.data();
}

bool SavePdf(const QByteArray& bytes, const QString& path) {
    return !bytes.isEmpty() &&
           SaveFileSafely(QFile::encodeName(path).constData(), bytes.constData(),
                          static_cast<std::size_t>(bytes.size()));
}
}  // namespace

QByteArray SequenceReportPdf(const SequenceReport& r) {
    return Pdf("Вирдан: калибровка по хроматограммам",
               [&r](QPainter& p, const QRectF& page, const std::function<bool()>& newPage) {
                   PaintSequenceReport(p, page, r, newPage);
               });
}

bool SaveSequenceReportPdf(const SequenceReport& r, const QString& path) {
    return SavePdf(SequenceReportPdf(r), path);
}

QByteArray ReportPdf(const ReportData& r) {
    return Pdf("Вирдан: отчет о расчете",
               [&r](QPainter& p, const QRectF& page, const std::function<bool()>& newPage) {
                   PaintReport(p, page, r, newPage);
               });
}

bool SaveReportPdf(const ReportData& r, const QString& path) {
    return SavePdf(ReportPdf(r), path);
}
