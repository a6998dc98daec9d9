/*
 * Shows one chromatogram of a list, lets the user choose a time window for each of two peaks, and
 * passes the two measured heights on through callbacks. A click or drag on the chart, or a click
 * in the peak table, makes a selection; assigning it turns it into a peak's window. Each change of
 * file, selection, window or height source ends in Measure, which rebuilds the heights, bands,
 * markers, labels and message from the current state. Windows and sources outlive a change of file
 * and are stored in QSettings under the window's key, while the selection is dropped with the
 * file.
 */
#include "chromwindow.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPushButton>
#include <QScatterSeries>
#include <QSettings>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace {
QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
// Three decimals with a decimal comma: 12.3456 becomes 12,346.
QString Minutes(double t) {
    return QString::number(t, 'f', 3).replace('.', ',');
}
const QColor kBand[2] = {QColor(0x20, 0x70, 0xD0, 0x40), QColor(0xD0, 0x60, 0x20, 0x40)};
constexpr int kMaxDrawn = 4000;  // points of the trace drawn: enough for any screen
}  // namespace

ChromWindow::ChromWindow(QWidget* owner, const QString& key)
    : QWidget(owner, Qt::Window), key_(key) {
    setAccessibleName("Хроматограмма");
    resize(1000, 620);
    chart = new QChart;
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->legend()->setAlignment(Qt::AlignRight);
    axisX = new QValueAxis;
    axisY = new QValueAxis;
    axisX->setTitleText("Время, мин");
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    // A series can be attached only to axes of the chart it already belongs to, so the axes are
    // added above and each series goes into the chart first.
    auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(axisX);
        s->attachAxis(axisY);
    };
    for (int k = 0; k < 2; ++k) {
        // The area series does not own its edge lines, and they are not added to the chart, so the
        // window is their parent and deletes them.
        bandLow[k] = new QLineSeries(this);
        bandHigh[k] = new QLineSeries(this);
        band[k] = new QAreaSeries(bandHigh[k], bandLow[k]);
        band[k]->setName(QString("Пик %1").arg(k + 1));
        band[k]->setColor(kBand[k]);
        band[k]->setBorderColor(kBand[k].darker(150));
        attach(band[k]);
    }
    selectionLow = new QLineSeries(this);
    selectionHigh = new QLineSeries(this);
    selectionBand = new QAreaSeries(selectionHigh, selectionLow);
    selectionBand->setName("Выбрано");
    selectionBand->setColor(QColor(0x80, 0x80, 0x80, 0x30));
    selectionBand->setBorderColor(QColor(0x60, 0x60, 0x60));
    attach(selectionBand);
    trace = new QLineSeries;
    trace->setName("Сигнал");
    trace->setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
    attach(trace);
    for (int k = 0; k < 2; ++k) {
        baseline[k] = new QLineSeries;
        baseline[k]->setName(QString("Базовая линия %1").arg(k + 1));
        baseline[k]->setPen(QPen(kBand[k].darker(200), 1.5, Qt::DashLine));
        attach(baseline[k]);
    }
    tablePeaks = new QScatterSeries;
    tablePeaks->setName("Пики таблицы");
    tablePeaks->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    tablePeaks->setMarkerSize(7);
    tablePeaks->setColor(QColor(0x30, 0x90, 0x30));
    attach(tablePeaks);
    apex = new QScatterSeries;
    apex->setName("Вершины");
    apex->setMarkerSize(10);
    apex->setColor(QColor(0xD0, 0x20, 0x20));
    attach(apex);
    view = new QChartView(chart);
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 320);
    // Mouse events over a graphics view arrive at its viewport, so a filter on the view itself
    // would miss the clicks.
    view->viewport()->installEventFilter(this);
    view->setToolTip(
        "Щелкните пик или протяните по оси времени, затем нажмите «Пик 1» или «Пик 2»");

    peakList = new QTableWidget(0, 4);
    peakList->setHorizontalHeaderLabels({"№", "Имя", "Время, мин", "Высота"});
    peakList->verticalHeader()->hide();
    peakList->setSelectionBehavior(QAbstractItemView::SelectRows);
    peakList->setSelectionMode(QAbstractItemView::SingleSelection);
    peakList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    peakList->horizontalHeader()->setStretchLastSection(true);
    peakList->setAccessibleName("Таблица пиков");
    // Only a user's click emits cellClicked; the selectRow call inside SelectPeakRow does not
    // bring control back here.
    QObject::connect(peakList, &QTableWidget::cellClicked, this,
                     [this](int row, int) { SelectPeakRow(row); });

    auto* side = new QWidget;
    side->setMaximumWidth(340);  // the trace takes the rest
    auto* grid = new QGridLayout(side);
    grid->addWidget(peakList, 0, 0, 1, 3);
    for (int k = 0; k < 2; ++k) {
        peakButton[k] = new QPushButton(QString("Пик %1").arg(k + 1));
        peakButton[k]->setToolTip(QString("Выбранный пик или участок — окно пика %1").arg(k + 1));
        sourceBox[k] = new QComboBox;
        sourceBox[k]->addItems({"из таблицы пиков", "по сигналу"});
        sourceBox[k]->setAccessibleName(QString("Источник высоты пика %1").arg(k + 1));
        heightLabel[k] = new QLabel;
        heightLabel[k]->setAccessibleName(QString("H%1").arg(k + 1));
        // Each peak takes two grid rows, buttons above and height below: rows 1 and 2 for the
        // first, 3 and 4 for the second. The buttons added after the loop therefore start at row
        // 5.
        grid->addWidget(peakButton[k], 1 + 2 * k, 0);
        grid->addWidget(sourceBox[k], 1 + 2 * k, 1, 1, 2);
        grid->addWidget(heightLabel[k], 2 + 2 * k, 0, 1, 3);
        QObject::connect(peakButton[k], &QPushButton::clicked, this,
                         [this, k] { AssignSelection(k); });
        // The activated signal comes from the user's choice alone, so setCurrentIndex in
        // ShowSource neither saves nor measures. The item order, table then signal, must match the
        // indexes used there.
        QObject::connect(sourceBox[k], QOverload<int>::of(&QComboBox::activated), this,
                         [this, k](int i) {
                             SetSource(k, i == 0 ? HeightSource::Table : HeightSource::Signal);
                         });
    }
    toCalculation = new QPushButton("В расчет");
    toCalculation->setToolTip("Высоты в поля H1 и H2 главного окна, затем «Расчет»");
    toRow = new QPushButton("В строку калибровки");
    toRow->setToolTip("Высоты в H1 и H2 текущей строки таблицы калибровки");
    grid->addWidget(toCalculation, 5, 0, 1, 3);
    grid->addWidget(toRow, 6, 0, 1, 3);
    previous = new QPushButton("◀ Предыдущий");
    next = new QPushButton("Следующий ▶");
    grid->addWidget(previous, 7, 0);
    grid->addWidget(next, 7, 1, 1, 2);
    QObject::connect(toCalculation, &QPushButton::clicked, this, [this] {
        if (measured[0].ok && measured[1].ok && OnToCalculation)
            OnToCalculation(Q(HeightText(measured[0].height, ',')),
                            Q(HeightText(measured[1].height, ',')));
    });
    QObject::connect(toRow, &QPushButton::clicked, this, [this] {
        if (measured[0].ok && measured[1].ok && OnToCalibrationRow)
            OnToCalibrationRow(Q(HeightText(measured[0].height, ',')),
                               Q(HeightText(measured[1].height, ',')));
    });
    // Neither button checks the ends of the list: ShowFile ignores an index outside it.
    QObject::connect(previous, &QPushButton::clicked, this, [this] { ShowFile(current - 1); });
    QObject::connect(next, &QPushButton::clicked, this, [this] { ShowFile(current + 1); });

    auto* splitter = new QSplitter;
    splitter->addWidget(view);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({600, 330});
    peakList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The legend names what a reader looks for; the selection and the lines' helpers are
    // told by their colour.
    for (QAbstractSeries* s :
         std::initializer_list<QAbstractSeries*>{selectionBand, baseline[0], baseline[1]})
        for (QLegendMarker* m : chart->legend()->markers(s)) m->setVisible(false);
    status = new QLabel;
    status->setWordWrap(true);
    status->setAccessibleName("Сообщение");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(status);
    // Comes last because it sets the source boxes, which must exist by then. Nothing is measured
    // yet: the height labels stay blank until the first ShowFile.
    Recall();
}

void ChromWindow::Open(const QStringList& list) {
    files = list;
    ShowFile(0);
}

// Makes one file of the list current. The peaks' windows are left alone, so the same two windows
// are measured in file after file. A file that fails to read still becomes current, with an empty
// peak table and its message shown, and the neighbouring files stay within reach.
void ChromWindow::ShowFile(int index) {
    if (index < 0 || index >= files.size()) return;
    current = index;
    read = ReadChromatogram(QFile::encodeName(files[index]).toStdString());
    const QString name = QFileInfo(files[index]).fileName();
    setWindowTitle("Хроматограмма — " + name);
    previous->setEnabled(index > 0);
    next->setEnabled(index + 1 < files.size());
    // A selection is a place in the previous file's trace, so it must not be assigned from this
    // one.
    hasSelection = false;
    peakList->setRowCount(0);
    if (read.ok) {
        const auto& peaks = read.chrom.peaks;
        peakList->setRowCount(static_cast<int>(peaks.size()));
        for (int i = 0; i < static_cast<int>(peaks.size()); ++i) {
            const ChromPeak& p = peaks[static_cast<std::size_t>(i)];
            const QString cells[4] = {QString::number(i + 1), Q(p.name), Minutes(p.time),
                                      p.height ? Q(HeightText(*p.height, ',')) : "—"};
            for (int c = 0; c < 4; ++c) peakList->setItem(i, c, new QTableWidgetItem(cells[c]));
        }
        // A file without heights in its table has only its signal to give.
        const bool tableHeights =
            std::any_of(peaks.begin(), peaks.end(), [](const ChromPeak& p) { return p.height; });
        // ShowSource and not SetSource, so that merely opening such a file does not write the
        // stored choice. A file with no peaks at all also lands here.
        for (int k = 0; k < 2; ++k)
            if (!tableHeights) ShowSource(k, HeightSource::Signal);
    }
    // The order matters: DrawTrace sets the axis ranges that Measure stretches the bands over, and
    // Measure then writes the final status text.
    DrawTrace();
    Measure();
}

void ChromWindow::DrawTrace() {
    QList<QPointF> points, marks;
    // After a failed read these stand as they are: an empty chart with both axes based on 0 to 1.
    double lo = 0, hi = 1, from = 0, to = 1;
    if (read.ok) {
        // Relies on a successful read holding at least one sample, and as many signal values as
        // times: front, back and the extremes are taken unchecked.
        const auto& t = read.chrom.times;
        const auto& y = read.chrom.signal;
        from = t.front(), to = t.back();
        lo = *std::min_element(y.begin(), y.end()), hi = *std::max_element(y.begin(), y.end());
        // Long runs drawn as each stretch's lowest and highest point, in their order.
        const std::size_t stretch = std::max<std::size_t>(1, t.size() / (kMaxDrawn / 2));
        points.reserve(static_cast<qsizetype>(std::min(t.size(), std::size_t{kMaxDrawn} + 2)));
        for (std::size_t i = 0; i < t.size(); i += stretch) {
            const std::size_t end = std::min(t.size(), i + stretch);
            if (stretch == 1) {
                points.append({t[i], y[i]});
                continue;
            }
            const auto [a, b] = std::minmax_element(y.begin() + static_cast<long>(i),
                                                    y.begin() + static_cast<long>(end));
            const auto ia = static_cast<std::size_t>(a - y.begin()),
                       ib = static_cast<std::size_t>(b - y.begin());
            // The earlier of the two goes first, so the line never runs back in time.
            points.append({t[std::min(ia, ib)], y[std::min(ia, ib)]});
            points.append({t[std::max(ia, ib)], y[std::max(ia, ib)]});
        }
        // Marks sit on the signal at the peak's time, not at the table's height, which may be on
        // another scale. A peak later than the last sample gets no mark.
        for (const ChromPeak& p : read.chrom.peaks)
            if (const auto at = SignalAt(p.time)) marks.append({p.time, *at});
        const QString unit = Q(read.chrom.detectorUnit);
        axisY->setTitleText(unit.isEmpty() ? "Сигнал" : "Сигнал, " + unit);
        chart->setTitle(Q(read.chrom.sampleName));
        status->setText("");
    } else {
        chart->setTitle("");
        status->setText(Q(read.message));
    }
    trace->replace(points);
    tablePeaks->replace(marks);
    // A margin of 6% of the span: a signal from 0 to 100 gives -6 to 106. A flat signal would give
    // an empty range, so it gets 1 on either side.
    const double pad = (hi - lo) * 0.06 + (hi == lo ? 1 : 0);
    axisX->setRange(from, to);
    axisY->setRange(lo - pad, hi + pad);
    // This can change the ranges just set, which is why FillBand asks the axes for their limits
    // instead of using lo and hi.
    axisX->applyNiceNumbers();
    axisY->applyNiceNumbers();
}

// Rows match the file's peaks by index, as ShowFile filled them. The selection is centred on the
// peak's time in the table, with the default half-width for that time.
void ChromWindow::SelectPeakRow(int row) {
    if (!read.ok || row < 0 || row >= static_cast<int>(read.chrom.peaks.size())) return;
    const double t = read.chrom.peaks[static_cast<std::size_t>(row)].time;
    selection = {t, DefaultHalfWidth(t)};
    hasSelection = true;
    peakList->selectRow(row);
    Measure();
}

void ChromWindow::SelectAt(double minutes) {
    if (!read.ok) return;
    // The nearest table peak within reach, else the highest point of the signal near the click.
    const double reach = DefaultHalfWidth(minutes);
    int best = -1;
    // With peaks at 5.00 and 5.10 and a click at 5.04, the distances are 0.04 and 0.06, so the
    // first wins if it is within reach. On a tie the earlier row stays, since only a smaller
    // distance replaces it.
    for (int i = 0; i < static_cast<int>(read.chrom.peaks.size()); ++i) {
        const double d = std::fabs(read.chrom.peaks[static_cast<std::size_t>(i)].time - minutes);
        if (d <= reach &&
            (best < 0 ||
             d < std::fabs(read.chrom.peaks[static_cast<std::size_t>(best)].time - minutes)))
            best = i;
    }
    if (best >= 0) return SelectPeakRow(best);
    const auto& t = read.chrom.times;
    const auto& y = read.chrom.signal;
    // The binary searches need ascending times. Together they bound the samples from minutes -
    // reach to minutes + reach, both ends included; if there are none, the old selection stays.
    const auto a = std::lower_bound(t.begin(), t.end(), minutes - reach);
    const auto b = std::upper_bound(t.begin(), t.end(), minutes + reach);
    if (a == b) return;
    const auto top = std::max_element(y.begin() + (a - t.begin()), y.begin() + (b - t.begin()));
    const double at = t[static_cast<std::size_t>(top - y.begin())];
    // Centred on the highest sample, not on the click, so an inexact click still gives a window
    // around the top.
    selection = {at, DefaultHalfWidth(at)};
    hasSelection = true;
    // The selection no longer comes from a table row, so no row may stay highlighted.
    peakList->clearSelection();
    Measure();
}

void ChromWindow::SelectRange(double from, double to) {
    if (from > to) std::swap(from, to);
    if (!(to > from)) return SelectAt(from);
    selection = {(from + to) / 2, (to - from) / 2};
    hasSelection = true;
    peakList->clearSelection();
    Measure();
}

void ChromWindow::AssignSelection(int k) {
    if (!hasSelection) {
        status->setText(
            "Сначала выберите пик в таблице или на графике, или протяните по оси времени.");
        return;
    }
    // The selection itself is kept, so it can still be changed or assigned again.
    SetWindow(k, selection);
}

void ChromWindow::SetWindow(int k, const PeakWindow& w) {
    window[k] = w;
    hasWindow[k] = true;
    Remember();
    Measure();
}

void ChromWindow::SetSource(int k, HeightSource s) {
    ShowSource(k, s);
    Remember();
    Measure();
}

// Keeps the stored source and the box in step, without saving or measuring; callers do those
// themselves when they need them.
void ChromWindow::ShowSource(int k, HeightSource s) {
    source[k] = s;
    sourceBox[k]->setCurrentIndex(s == HeightSource::Signal ? 1 : 0);
}

// The value of the first sample at or after the time, without interpolation: between samples at
// 1.0 and 1.1, a time of 1.04 gives the one at 1.1. Times before the trace give its first sample;
// times past its end, or an empty trace, give nothing.
std::optional<double> ChromWindow::SignalAt(double minutes) const {
    const auto& t = read.chrom.times;
    const auto at = std::lower_bound(t.begin(), t.end(), minutes);
    if (at == t.end()) return std::nullopt;
    return read.chrom.signal[static_cast<std::size_t>(at - t.begin())];
}

// Two level lines at the axis limits make the area between them a full-height band. They hold the
// limits of this moment, so the band must be refilled once the axis range changes.
void ChromWindow::FillBand(QLineSeries* low, QLineSeries* high, const PeakWindow& w) const {
    low->replace({{w.From(), axisY->min()}, {w.To(), axisY->min()}});
    high->replace({{w.From(), axisY->max()}, {w.To(), axisY->max()}});
}

// Safe to repeat at any time, since it clears what the last pass drew before drawing again.
// Messages gather in one list and reach the status line together at the end.
void ChromWindow::Measure() {
    QList<QPointF> apexes;
    QStringList said;
    if (!read.ok) said << Q(read.message);
    if (read.ok && read.chrom.peaks.empty())
        said << "В файле нет таблицы пиков: высоты берутся по сигналу.";
    // Both windows are measured together, so that they never take one peak.
    PairHeights pair;
    // With only one window set there is no pair, and that window is measured alone further down.
    const bool both = hasWindow[0] && hasWindow[1] && read.ok;
    if (both) {
        pair = MeasurePair(read.chrom, window, source);
        if (!pair.pairNote.empty()) said << Q(pair.pairNote);
    }
    for (int k = 0; k < 2; ++k) {
        // Reset before any early continue, so that a height from the previous file or window
        // cannot be sent on by the buttons.
        measured[k] = PeakHeight{};
        band[k]->setName(QString("Пик %1").arg(k + 1));
        bandLow[k]->clear();
        bandHigh[k]->clear();
        baseline[k]->clear();
        const QString name = QString("H%1").arg(k + 1);
        if (!hasWindow[k]) {
            heightLabel[k]->setText(name + ": окно не задано");
            continue;
        }
        // In a pair, the band and the label follow the window the pair's result reports, not the
        // one the user set.
        const PeakWindow& w = both ? pair.window[k] : window[k];
        FillBand(bandLow[k], bandHigh[k], w);
        if (!read.ok) continue;
        measured[k] = both ? pair.h[k] : MeasureHeight(read.chrom, w, source[k]);
        const PeakHeight& h = measured[k];
        if (!h.message.empty()) said << name + ": " + Q(h.message);
        if (!h.ok) {
            heightLabel[k]->setText(name + ": нет высоты");
            continue;
        }
        // Named by the source the height reports, not by the one chosen in the box.
        const QString from = h.source == HeightSource::Signal ? "по сигналу" : "из таблицы пиков";
        // The chart's legend says it too, beside the window's band.
        band[k]->setName(QString("Пик %1 — %2").arg(k + 1).arg(SourceName(h.source)));
        // All five texts go into one arg call, so a percent sign inside one of them is not taken
        // for a place marker.
        heightLabel[k]->setText(
            QString("%1 = %2 (%3), %4–%5 мин")
                .arg(name, Q(HeightText(h.height, ',')), from, Minutes(w.From()), Minutes(w.To())));
        // A height from the signal brings its own apex and baseline ends. A height from the table
        // has no baseline to draw, and its apex is put on the trace at the peak's time.
        if (h.source == HeightSource::Signal) {
            apexes.append({h.apexTime, h.apexValue});
            baseline[k]->replace(
                {{h.baseTime[0], h.baseValue[0]}, {h.baseTime[1], h.baseValue[1]}});
        } else if (const auto at = SignalAt(h.apexTime); h.tablePeak >= 0 && at) {
            apexes.append({h.apexTime, *at});
        }
    }
    if (measured[0].ok && measured[1].ok && measured[0].source != measured[1].source)
        said << "Высоты из разных источников: таблица пиков и сигнал могут иметь разный масштаб.";
    apex->replace(apexes);
    selectionLow->clear();
    selectionHigh->clear();
    if (hasSelection) FillBand(selectionLow, selectionHigh, selection);
    const bool measuredBoth = measured[0].ok && measured[1].ok;
    // Both callbacks take a pair of heights, so one measured height is not enough.
    toCalculation->setEnabled(measuredBoth);
    toRow->setEnabled(measuredBoth);
    status->setText(said.join('\n'));
}

// Describes where the current heights came from, for use beside them: the file, then each window
// and source as measured. Empty unless both heights are there.
QString ChromWindow::Origin() const {
    if (!read.ok || !measured[0].ok || !measured[1].ok) return {};
    QStringList windows;
    for (int k = 0; k < 2; ++k) {
        const PeakWindow& w = measured[k].window;
        windows << QString("H%1 — окно %2–%3 мин, %4")
                       .arg(k + 1)
                       .arg(Minutes(w.From()), Minutes(w.To()), SourceName(measured[k].source));
    }
    return "Хроматограмма " + Q(read.chrom.fileName) + ":\n" + windows.join(";\n");
}

// From viewport pixels to the scene, then to the chart, then to axis values; the trace is named
// only to say which axes to use.
double ChromWindow::TimeAt(QPoint at) const {
    return chart->mapToValue(chart->mapFromScene(view->mapToScene(at)), trace).x();
}

// Turns a left press and release into a click or a drag, and keeps both from the chart view by
// returning true. Mouse moves carry no button of their own, so they pass through.
bool ChromWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != view->viewport()) return false;
    auto* m = dynamic_cast<QMouseEvent*>(event);
    if (!m || m->button() != Qt::LeftButton) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        pressed_ = true;
        pressedAt_ = TimeAt(m->position().toPoint());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && pressed_) {
        pressed_ = false;
        const double released = TimeAt(m->position().toPoint());
        // A drag of a few pixels is a click.
        const double pixel = (axisX->max() - axisX->min()) / std::max(1, view->width());
        if (std::fabs(released - pressedAt_) <= 3 * pixel)
            SelectAt(released);
        else
            SelectRange(pressedAt_, released);
        return true;
    }
    return false;
}

// The windows are kept for the calibration's data file, apart from the program's settings.
QString ChromWindow::SettingsKey() const {
    // Written in hex because QSettings takes a slash as a group separator, which would split a key
    // holding a path: a/b becomes 612f62.
    return "windows/" + QString::fromLatin1(key_.toUtf8().toHex());
}

void ChromWindow::Remember() const {
    QSettings settings("virdan", "chromatogram");
    QStringList v;
    // One entry per peak, as centre;halfWidth;source, for example 4.5;0.25;table. An empty centre
    // means no window is set. Seventeen significant digits bring back exactly the same double.
    for (int k = 0; k < 2; ++k)
        v << (hasWindow[k] ? QString::number(window[k].centre, 'g', 17) : "") + ";" +
                 QString::number(window[k].halfWidth, 'g', 17) + ";" +
                 (source[k] == HeightSource::Signal ? "signal" : "table");
    settings.setValue(SettingsKey(), v);
}

void ChromWindow::Recall() {
    QSettings settings("virdan", "chromatogram");
    const QStringList v = settings.value(SettingsKey()).toStringList();
    // Entries that do not have three fields are skipped, and missing ones leave that peak as it
    // was.
    for (int k = 0; k < 2 && k < v.size(); ++k) {
        const QStringList f = v[k].split(';');
        if (f.size() != 3) continue;
        bool c = false, h = false;
        const PeakWindow w{f[0].toDouble(&c), f[1].toDouble(&h)};
        // An empty centre fails to convert, so an unset window stays unset. The source on the next
        // line is restored all the same.
        if (c && h && w.halfWidth > 0) window[k] = w, hasWindow[k] = true;
        ShowSource(k, f[2] == "signal" ? HeightSource::Signal : HeightSource::Table);
    }
}
