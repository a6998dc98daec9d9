/*
 * Shows the two calibration charts with the check table under them, and saves or copies their
 * picture. Show keeps the plot data and refills the charts; ShowCheck keeps the check and refills
 * the table. The two are joined by table row numbers: RingSelected looks up the selected row of
 * the check among the points last given to Show, so ShowCheck called after Show rings the new
 * points. The context menu finds a row or a point under the pointer and hands its number to
 * OnToggleRow, leaving the recalculation to whoever set it.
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
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QSaveFile>
#include <QScatterSeries>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QSvgGenerator>
#include <QTableWidget>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <cmath>
#include <functional>

#include "qutf8.h"

PlotWindow::PlotWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle("График калибровки");
    setAccessibleName("График калибровки");
    auto* layout = new QVBoxLayout(this);
    for (int k = 0; k < 2; ++k) CreateChart(k, layout);
    CreateCheckTable(layout);
    // Size and place are remembered apart from the program's settings file.
    hadGeometry_ = restoreGeometry(QSettings("virdan", "plot").value("geometry").toByteArray());
    // With nothing stored yet restoreGeometry fails, and this size is used. The flag also tells
    // ShowBy whether there is an earlier place worth testing.
    if (!hadGeometry_) resize(760, 860);  // bounded by the screen when it is placed
    // Escape closes it, as it closes the chromatogram window.
    QObject::connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
                     &QWidget::close);
}

void PlotWindow::CreateChart(int k, QVBoxLayout* layout) {
    Chart& c = charts_[static_cast<std::size_t>(k)];
    // Only the base part is assigned here; the view is a member of the derived Chart and is made
    // below, once there is a chart to put in it.
    static_cast<CalibrationChart&>(c) = MakeChart(k);
    // Points left out of the calculation answer to the pointer as well, so that their cells can
    // still be read.
    for (QScatterSeries* series : {c.points, c.excluded})
        QObject::connect(series, &QScatterSeries::hovered, this, [this](const QPointF&, bool on) {
            if (!on) return QToolTip::hideText();
            ShowPointTip();
        });
    c.view = new QChartView(c.chart);
    c.view->setRenderHint(QPainter::Antialiasing);
    // Small enough that both charts and the check fit a laptop's 800 pixels with the title
    // bar on the screen.
    c.view->setMinimumSize(480, 200);
    layout->addWidget(c.view, 1);
    // The row selected in the check table, ringed; not in the legend.
    auto* ring = new QScatterSeries;
    ring->setMarkerShape(QScatterSeries::MarkerShapeCircle);
    ring->setMarkerSize(18);
    ring->setColor(Qt::transparent);
    ring->setBorderColor(QColor(0xd0, 0x20, 0x20));
    ring->setPen(QPen(QColor(0xd0, 0x20, 0x20), 2));
    c.chart->addSeries(ring);
    // The ring shares the axes of the points, so a point's own x and y put it in the right place.
    // A series can be attached to an axis only after the chart has it, and its legend marker
    // exists only from then on too.
    ring->attachAxis(c.x);
    ring->attachAxis(c.y);
    for (QLegendMarker* m : c.chart->legend()->markers(ring)) m->setVisible(false);
    ringed_[static_cast<std::size_t>(k)] = ring;
}

void PlotWindow::ShowPointTip() {
    const QPoint cursor = QCursor::pos();
    bool out = false;
    // The point is searched for again from the cursor, because the hover signal gives coordinates
    // but not the row or its cells.
    const PlotPoint* best = PointAt(mapFromGlobal(cursor), &out);
    if (!best) return;
    // The first call fills %1 alone. The second fills %2 to %6 in one pass, so a percent sign
    // typed in a cell is not taken for a place to fill; its last argument is %6, which stands
    // right after the row number.
    QToolTip::showText(cursor, QString("Строка %1%6\nC1 = %2  H1 = %3\nC2 = %4  H2 = %5")
                                   .arg(best->row)
                                   .arg(Q(best->cells[0]), Q(best->cells[1]), Q(best->cells[2]),
                                        Q(best->cells[3]), out ? " (исключена)" : ""));
}

void PlotWindow::CreateCheckTable(QVBoxLayout* layout) {
    const std::vector<std::string> heads = CheckHeadings();
    // One column more than the headings, for the message that ShowCheck adds at the end of each
    // row.
    checkTable_ = new QTableWidget(0, static_cast<int>(heads.size()) + 1);
    QStringList labels;
    // Headings on two lines where they are long, so that the message column stays in sight.
    for (const std::string& h : heads)
        labels << Q(h).replace(", %", ",\n%").replace(" без", "\nбез");
    labels << "Сообщение";
    checkTable_->setHorizontalHeaderLabels(labels);
    checkTable_->verticalHeader()->hide();
    checkTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    checkTable_->setSelectionBehavior(QAbstractItemView::SelectRows);
    checkTable_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The table does not handle the context menu event itself, so it passes up to the window's
    // contextMenuEvent, which builds the menu for the row.
    checkTable_->setContextMenuPolicy(Qt::DefaultContextMenu);
    checkTable_->setAccessibleName("Проверка калибровки");
    checkTable_->setAccessibleDescription(
        "Каждая смесь рассчитана обратно и без себя самой; отклонения в % от введенных "
        "концентраций; ! — вне допуска, × — исключена");
    checkTable_->verticalHeader()->setDefaultSectionSize(checkTable_->fontMetrics().height() + 6);
    // Height for about five lines of text, the header included; the charts have the stretch and
    // take the rest.
    checkTable_->setMinimumHeight(5 * (checkTable_->fontMetrics().height() + 6));
    QObject::connect(checkTable_, &QTableWidget::itemSelectionChanged, this,
                     [this] { RingSelected(); });
    auto* title = new QLabel("Проверка калибровки");
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    layout->addWidget(checkTable_);
}

void PlotWindow::ShowBy(QWidget* main) {
    const QScreen* screen = main->screen();
    // A place it had (remembered from an earlier run, or where it was before it was closed)
    // stands while it is on this screen, leaves the main window's results in sight and covers
    // none of the program's other windows.
    if (!screen || ((hadGeometry_ || placed_) &&
                    RememberedPlaceStands(frameGeometry(), main->frameGeometry(),
                                          screen->availableGeometry(), OtherWindows(this, main))))
        return show();
    ShowWindowBeside(this, main);
    // From now on the place where the window stands is tested first at the next opening, even if
    // no geometry was stored.
    placed_ = true;
}

PlotWindow::~PlotWindow() {
    // Written when the window is destroyed, not each time it is closed, under the same key that
    // the constructor reads.
    QSettings("virdan", "plot").setValue("geometry", saveGeometry());
}

void PlotWindow::Show(const PlotData& d) {
    // A copy is kept because RingSelected and PointAt read it later. Pointers returned by PointAt
    // lead into it and do not outlive the next call.
    shown_ = d;
    for (int k = 0; k < 2; ++k) ShowChart(charts_[static_cast<std::size_t>(k)], d, k);
}

void PlotWindow::ShowCheck(const CalibrationCheck& check) {
    // The selection is remembered by table row number, not by its place in the list, and must be
    // read before checked_ is replaced. If row 3 was at index 1 and a row appears above it, it is
    // selected again at index 2.
    const int selected =
        checkTable_->currentRow() >= 0 &&
                checkTable_->currentRow() < static_cast<int>(checked_.rows.size())
            ? checked_.rows[static_cast<std::size_t>(checkTable_->currentRow())].row
            : -1;
    checked_ = check;
    // Refilling and selecting would otherwise signal a changed selection while the table is half
    // filled. The rings are therefore updated by the direct call at the end.
    const QSignalBlocker quiet(checkTable_);
    checkTable_->setRowCount(static_cast<int>(check.rows.size()));
    const QColor outside(0xff, 0xd6, 0xd6), grey(0x80, 0x80, 0x80);
    int again = -1;
    for (int i = 0; i < static_cast<int>(check.rows.size()); ++i) {
        const CheckedRow& r = check.rows[static_cast<std::size_t>(i)];
        std::vector<std::string> cells = CheckRowTexts(r, kCommaStyle);
        cells.push_back(r.message);
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            auto* item = new QTableWidgetItem(Q(cells[static_cast<std::size_t>(c)]));
            item->setTextAlignment(c == 0 || c + 1 == static_cast<int>(cells.size())
                                       ? Qt::AlignLeft | Qt::AlignVCenter
                                       : Qt::AlignRight | Qt::AlignVCenter);
            if (r.outside) item->setBackground(outside);
            if (r.excluded) item->setForeground(grey);
            if (!r.message.empty()) item->setToolTip(Q(r.message));
            // The table owns the item and deletes the one that was in the cell before.
            checkTable_->setItem(i, c, item);
        }
        if (r.row == selected) again = i;
    }
    checkTable_->resizeColumnsToContents();
    // When the row is gone, again is still -1, which leaves no current cell, and RingSelected then
    // clears the rings.
    checkTable_->setCurrentCell(again, 0);
    RingSelected();
}

void PlotWindow::RingSelected() {
    const int i = checkTable_->currentRow();
    const int row = i >= 0 && i < static_cast<int>(checked_.rows.size())
                        ? checked_.rows[static_cast<std::size_t>(i)].row
                        : -1;
    for (int k = 0; k < 2; ++k) {
        QList<QPointF> at;
        const ComponentPlot& c = shown_.component[static_cast<std::size_t>(k)];
        // Both lists are searched, so a row left out can be ringed too. A row that gave no point
        // leaves the list empty.
        for (const auto* list : {&c.points, &c.excluded})
            for (const PlotPoint& p : *list)
                if (p.row == row) at.append({p.x, p.y});
        // Replacing the whole list also removes the ring of the row selected before.
        ringed_[static_cast<std::size_t>(k)]->replace(at);
    }
}

QImage PlotWindow::Picture() const {
    // Twice the window's size in pixels, with the ratio set to match, so that painting keeps the
    // window's coordinates: 760 by 860 gives a picture of 1520 by 1720.
    QImage image(size() * 2, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QPainter painter(&image);
    // render is not a const method, hence the cast; the same holds in Svg.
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
    // The generator completes the document when painting ends, so this has to come before the
    // buffer is read.
    painter.end();
    return buffer.data();
}

namespace {
// A picture file is replaced whole or not at all.
bool SaveWhole(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(path);
    // Data goes to a temporary file, and only commit puts it in place of the old one. If opening
    // or writing fails, commit is not reached and the old file stays.
    return file.open(QIODevice::WriteOnly) && write(file) && file.commit();
}
}  // namespace

bool PlotWindow::SavePng(const QString& path) const {
    // The format is named because a device has no file extension to tell it by.
    return SaveWhole(path, [this](QIODevice& f) { return Picture().save(&f, "PNG"); });
}

bool PlotWindow::SaveSvg(const QString& path) const {
    return SaveWhole(path, [this](QIODevice& f) {
        const QByteArray bytes = Svg();
        // A short write counts as a failure, so the file is not committed.
        return f.write(bytes) == bytes.size();
    });
}

void PlotWindow::CopyToClipboard() const {
    auto* mime = new QMimeData;
    // One clipboard entry holds both forms, and the program pasting it takes the one it can use.
    // The clipboard becomes the owner of mime.
    mime->setImageData(Picture());
    mime->setData("image/svg+xml", Svg());
    QApplication::clipboard()->setMimeData(mime);
}

const PlotPoint* PlotWindow::PointAt(QPoint at, bool* excluded) const {
    constexpr double kReach = 10;  // pixels: about a marker's size
    const PlotPoint* best = nullptr;
    // Starting from the reach lets one comparison both limit the search and find the nearest: of
    // points 12, 8 and 4 pixels away the first is never taken and the last wins. At equal
    // distances the later one wins, so a point left out goes before one in use.
    double bestD = kReach;
    for (int k = 0; k < 2; ++k) {
        const Chart& ch = charts_[static_cast<std::size_t>(k)];
        const QPoint inView = ch.view->viewport()->mapFrom(this, at);
        if (!ch.view->viewport()->rect().contains(inView)) continue;
        const QPointF scene = ch.view->mapToScene(inView);
        const ComponentPlot& c = shown_.component[static_cast<std::size_t>(k)];
        for (const auto* list : {&c.points, &c.excluded})
            for (const PlotPoint& p : *list) {
                // Distance is measured in scene pixels, not in x and y, whose scales differ. The
                // point goes from values to the chart's coordinates and on to the scene, where the
                // pointer has been mapped too.
                const QPointF where = ch.chart->mapToScene(ch.chart->mapToPosition({p.x, p.y}));
                const double d = std::hypot(where.x() - scene.x(), where.y() - scene.y());
                if (d <= bestD) {
                    best = &p, bestD = d;
                    if (excluded) *excluded = list == &c.excluded;
                }
            }
    }
    return best;
}

void PlotWindow::contextMenuEvent(QContextMenuEvent* e) {
    QMenu menu(this);
    bool out = false;
    // A row of the check table under the pointer: its own menu.
    const QPoint inTable = checkTable_->viewport()->mapFrom(this, e->pos());
    if (checkTable_->viewport()->rect().contains(inTable)) {
        const int i = checkTable_->rowAt(inTable.y());
        // Below the last row rowAt gives -1, and no menu opens there.
        if (i < 0 || i >= static_cast<int>(checked_.rows.size()) || !OnToggleRow) return;
        const CheckedRow& r = checked_.rows[static_cast<std::size_t>(i)];
        // The number is copied because the action may lead to a new ShowCheck, which replaces the
        // list that r refers to.
        const int row = r.row;
        menu.addAction(r.excluded ? "Вернуть строку в расчет" : "Исключить строку из расчета", this,
                       [this, row] { OnToggleRow(row); });
        menu.exec(e->globalPos());
        return;
    }
    // Away from the points, or with no handler set, the menu still offers saving and copying.
    if (const PlotPoint* p = PointAt(e->pos(), &out); p && OnToggleRow) {
        const int row = p->row;
        menu.addAction(out ? "Вернуть точку в расчет" : "Исключить точку из расчета", this,
                       [this, row] { OnToggleRow(row); });
        menu.addSeparator();
    }
    menu.addAction("Сохранить как PNG...", this, [this] {
        const QString path =
            QFileDialog::getSaveFileName(this, "Сохранить график", "график.png", "PNG (*.png)");
        // An empty path means the dialog was cancelled, which is not reported as a failure.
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
