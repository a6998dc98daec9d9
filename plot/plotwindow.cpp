/*
 * Shows the calibration as two charts, one above the other, in a window of its own. The
 * constructor builds the axes, series and views once; Show then refills them from a PlotData and
 * keeps a copy, which the hover tooltip reads later. Picture and Svg render the widget as it
 * stands, and saving, copying and the context menu all go through these two. The window's geometry
 * is restored in the constructor and stored in the destructor.
 */
#include "plotwindow.h"

#include <QApplication>
#include <QAreaSeries>
#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QScatterSeries>
#include <QSettings>
#include <QSvgGenerator>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {
const char* const kXTitle[2] = {"C2/C1", "C1/C2"};
const char* const kYTitle[2] = {"H1/C1", "H2/C2"};
const char* const kTitle[2] = {"Первый компонент", "Второй компонент"};

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Padded bounds, so that markers at the edge are drawn whole.
void Fit(QValueAxis* axis, double lo, double hi) {
    // Equal bounds would give an axis of no length: 2 and 2 open to 1 and 3, and the padding makes
    // that 0.84 to 3.16. The negated test also catches a NaN.
    if (!(hi > lo)) lo -= 1, hi += 1;
    const double pad = (hi - lo) * 0.08;
    axis->setRange(lo - pad, hi + pad);
}

// Both lines stay on the chart whichever method is chosen; the one in use is solid and thick, the
// other pale, thin and dashed.
void Restyle(QLineSeries* s, bool inUse, QColor colour) {
    QPen pen(inUse ? colour : colour.lighter(160));
    pen.setWidthF(inUse ? 2.5 : 1.0);
    pen.setStyle(inUse ? Qt::SolidLine : Qt::DashLine);
    s->setPen(pen);
}
}  // namespace

// The window flag makes this a top-level window although it has a parent; the parent still deletes
// it.
PlotWindow::PlotWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle("График калибровки");
    setAccessibleName("График калибровки");
    auto* layout = new QVBoxLayout(this);
    for (int k = 0; k < 2; ++k) {
        Chart& c = charts[static_cast<std::size_t>(k)];
        c.chart = new QChart;
        c.chart->setTitle(kTitle[k]);
        c.chart->setAnimationOptions(QChart::NoAnimation);
        c.chart->legend()->setAlignment(Qt::AlignRight);
        c.x = new QValueAxis;
        c.y = new QValueAxis;
        c.x->setTitleText(kXTitle[k]);
        c.y->setTitleText(kYTitle[k]);
        c.chart->addAxis(c.x, Qt::AlignBottom);
        c.chart->addAxis(c.y, Qt::AlignLeft);

        c.rangeLow = new QLineSeries;
        c.rangeHigh = new QLineSeries;
        // Only the area joins the chart; the two lines just give it its upper and lower edges, so
        // they need no axes or legend entries.
        c.range = new QAreaSeries(c.rangeHigh, c.rangeLow);
        c.range->setName("Диапазон калибровки");
        c.range->setColor(QColor(0xFF, 0xE8, 0xA0, 0x90));
        c.range->setBorderColor(QColor(0xE0, 0xC0, 0x60));
        c.straight = new QLineSeries;
        c.straight->setName("Прямая линия");
        c.broken = new QLineSeries;
        c.broken->setName("Ломаная линия");
        c.points = new QScatterSeries;
        c.points->setName("Точки калибровки");
        c.points->setMarkerSize(9);
        c.points->setColor(QColor(0x20, 0x50, 0xA0));
        c.worst = new QScatterSeries;
        c.worst->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        c.worst->setMarkerSize(15);
        // A hollow square larger than the point's own marker, so that the point stays visible
        // inside it.
        c.worst->setColor(Qt::transparent);
        c.worst->setBorderColor(QColor(0xC0, 0x30, 0x30));
        c.sample = new QScatterSeries;
        c.sample->setMarkerSize(12);
        // Series are drawn in the order they are added: the range lies under everything and the
        // sample on top. Both axes must already be in the chart, and a series must be added before
        // it can be attached to them.
        for (QAbstractSeries* s : std::initializer_list<QAbstractSeries*>{
                 c.range, c.straight, c.broken, c.points, c.worst, c.sample}) {
            c.chart->addSeries(s);
            s->attachAxis(c.x);
            s->attachAxis(c.y);
        }
        // Passing this as the context ends the connection with the window, whose members the
        // lambda uses.
        QObject::connect(
            c.points, &QScatterSeries::hovered, this, [this, k](const QPointF&, bool on) {
                // The nearest point's row and cells.
                if (!on) return QToolTip::hideText();
                const auto& pts = shown.component[static_cast<std::size_t>(k)].points;
                const QPoint cursor = QCursor::pos();
                const Chart& ch = charts[static_cast<std::size_t>(k)];
                // The cursor goes from screen to view pixels and then to axis values, the units in
                // which the points are stored.
                const QPointF at = ch.chart->mapToValue(ch.view->mapFromGlobal(cursor));
                const PlotPoint* best = nullptr;
                double bestD = 0;
                for (const PlotPoint& p : pts) {
                    const double d = std::hypot(p.x - at.x(), p.y - at.y());
                    if (!best || d < bestD) best = &p, bestD = d;
                }
                if (!best) return;
                QToolTip::showText(cursor, QString("Строка %1\nC1 = %2  H1 = %3\nC2 = %4  H2 = %5")
                                               .arg(best->row)
                                               .arg(Q(best->cells[0]), Q(best->cells[1]),
                                                    Q(best->cells[2]), Q(best->cells[3])));
            });
        // The view takes over the chart, and the layout makes the view a child of the window, so
        // nothing here is deleted by hand.
        c.view = new QChartView(c.chart);
        c.view->setRenderHint(QPainter::Antialiasing);
        c.view->setMinimumSize(560, 280);
        layout->addWidget(c.view);
    }
    // Size and place are remembered apart from the program's settings file.
    HadGeometry = restoreGeometry(QSettings("virdan", "plot").value("geometry").toByteArray());
    if (!HadGeometry) resize(760, 680);
}

PlotWindow::~PlotWindow() {
    QSettings("virdan", "plot").setValue("geometry", saveGeometry());
}

void PlotWindow::Show(const PlotData& d) {
    // The tooltip looks up rows in this copy, so it has to change together with the series.
    shown = d;
    const bool drawable = d.message.empty();
    for (int k = 0; k < 2; ++k) {
        Chart& c = charts[static_cast<std::size_t>(k)];
        const ComponentPlot& p = d.component[static_cast<std::size_t>(k)];
        // Without a calibration the title carries the reason, and the series, axes and legend are
        // hidden. The old values stay in the hidden series until the next drawable data replaces
        // them.
        c.chart->setTitle(drawable ? kTitle[k] : Q(d.message));
        for (QAbstractSeries* s : c.chart->series()) s->setVisible(drawable);
        c.x->setVisible(drawable);
        c.y->setVisible(drawable);
        c.chart->legend()->setVisible(drawable);
        if (!drawable) continue;

        QList<QPointF> pts;
        // The x bounds start from the calibrated range, and the y bounds start inverted so that
        // the first point sets both.
        double xlo = p.rangeMin, xhi = p.rangeMax, ylo = HUGE_VAL, yhi = -HUGE_VAL;
        for (const PlotPoint& q : p.points) {
            pts.append({q.x, q.y});
            ylo = std::min(ylo, q.y), yhi = std::max(yhi, q.y);
        }
        // A sample outside the range widens the axes instead of falling off the chart.
        if (p.hasSample) {
            xlo = std::min(xlo, p.sampleX), xhi = std::max(xhi, p.sampleX);
            ylo = std::min(ylo, p.sampleY), yhi = std::max(yhi, p.sampleY);
        }
        c.points->replace(pts);
        QList<QPointF> broken;
        for (auto [x, y] : p.broken) broken.append({x, y});
        c.broken->replace(broken);
        const double l1 = xlo * p.slope + p.intercept, l2 = xhi * p.slope + p.intercept;
        // A straight line is highest and lowest at its ends, so these two ordinates are enough to
        // keep it all in view.
        ylo = std::min({ylo, l1, l2}), yhi = std::max({yhi, l1, l2});
        c.straight->replace({{xlo, l1}, {xhi, l2}});
        Fit(c.x, xlo, xhi);
        Fit(c.y, ylo, yhi);
        // The band fills the full height of the plot, so it takes the padded limits and must come
        // after Fit.
        c.rangeLow->replace({{p.rangeMin, c.y->min()}, {p.rangeMax, c.y->min()}});
        c.rangeHigh->replace({{p.rangeMin, c.y->max()}, {p.rangeMax, c.y->max()}});
        if (p.worst >= 0) {
            const PlotPoint& w = p.points[static_cast<std::size_t>(p.worst)];
            c.worst->replace({{w.x, w.y}});
            c.worst->setName(
                QString("Наибольшее отклонение: %1 %").arg(p.worstDeviation, 0, 'f', 1));
        }
        // The loop above made every series visible, so the sample has to be hidden again when
        // there is none.
        c.sample->setVisible(p.hasSample);
        if (p.hasSample) {
            c.sample->replace({{p.sampleX, p.sampleY}});
            c.sample->setName(p.sampleOutside ? "Образец вне диапазона" : "Образец");
            c.sample->setColor(p.sampleOutside ? QColor(0xD0, 0x20, 0x20)
                                               : QColor(0x20, 0xA0, 0x40));
        } else {
            c.sample->clear();
        }
        Restyle(c.straight, d.straight, QColor(0x20, 0x60, 0xC0));
        Restyle(c.broken, !d.straight, QColor(0xC0, 0x60, 0x20));
        // Only the series a reader needs in the legend: the range's edges are helpers.
        for (QLegendMarker* m : c.chart->legend()->markers(c.sample)) m->setVisible(p.hasSample);
    }
}

QImage PlotWindow::Picture() const {
    // Twice the pixels at a device pixel ratio of 2: a window of 760 by 680 gives an image of 1520
    // by 1360, while the painter still works in window coordinates.
    QImage image(size() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    // QWidget::render is not const, hence the cast.
    const_cast<PlotWindow*>(this)->render(&painter);
    return image;
}

QByteArray PlotWindow::Svg() const {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(size());
    svg.setViewBox(rect());
    svg.setTitle("График калибровки");
    QPainter painter(&svg);
    const_cast<PlotWindow*>(this)->render(&painter);
    // The generator completes the document when painting ends, so the buffer may be read only
    // after this.
    painter.end();
    return buffer.data();
}

namespace {
// A picture file is replaced whole or not at all.
bool SaveWhole(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit puts it in place. If opening or writing
    // fails, commit is not reached and an existing file stays as it was.
    return file.open(QIODevice::WriteOnly) && write(file) && file.commit();
}
}  // namespace

bool PlotWindow::SavePng(const QString& path) const {
    return SaveWhole(path, [this](QIODevice& f) { return Picture().save(&f, "PNG"); });
}

bool PlotWindow::SaveSvg(const QString& path) const {
    return SaveWhole(path, [this](QIODevice& f) {
        const QByteArray bytes = Svg();
        // A short write counts as a failure, so a truncated drawing never replaces the file.
        return f.write(bytes) == bytes.size();
    });
}

void PlotWindow::CopyToClipboard() const {
    // The clipboard takes ownership of the data. It offers both forms, and the program that pastes
    // takes the one it can use.
    auto* mime = new QMimeData;
    mime->setImageData(Picture());
    mime->setData("image/svg+xml", Svg());
    QApplication::clipboard()->setMimeData(mime);
}

void PlotWindow::contextMenuEvent(QContextMenuEvent* e) {
    // The menu can live on the stack because exec returns only after it has closed.
    QMenu menu(this);
    menu.addAction("Сохранить как PNG...", this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, "Сохранить график", "график.png", "PNG (*.png)");
        // An empty path means the dialog was cancelled, which is no failure and shows nothing.
        if (!path.isEmpty() && !SavePng(path))
            QToolTip::showText(QCursor::pos(), "Файл не сохранен");
    });
    menu.addAction("Сохранить как SVG...", this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, "Сохранить график", "график.svg", "SVG (*.svg)");
        if (!path.isEmpty() && !SaveSvg(path))
            QToolTip::showText(QCursor::pos(), "Файл не сохранен");
    });
    menu.addAction("Копировать", this, [this] { CopyToClipboard(); });
    menu.exec(e->globalPos());
}
