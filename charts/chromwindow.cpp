#include "chromwindow.h"

#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScatterSeries>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "axis.h"
#include "qutf8.h"
#include "shown.h"
#include "valleys.h"

namespace {
const QColor kBand[2] = {QColor(0x20, 0x70, 0xD0, 0x40), QColor(0xD0, 0x60, 0x20, 0x40)};

// "×10⁸": a power of ten as an axis title gives it.
QString PowerOfTen(int e) {
    static const char16_t kDigits[] = u"⁰¹²³⁴⁵⁶⁷⁸⁹";
    QString digits;
    for (const QChar ch : QString::number(std::abs(e))) digits += QChar(kDigits[ch.digitValue()]);
    return QString("×10") + (e < 0 ? QString(QChar(u'⁻')) : QString()) + digits;
}

constexpr double kWheelStep = 0.8;  // one notch of the wheel shows this much of the range
}  // namespace

ChromWindow::ChromWindow(QWidget* owner, const QString& key)
    : QWidget(owner, Qt::Window), model_(key) {
    setAccessibleName("Хроматограмма");
    resize(1000, 620);
    CreateChart();
    CreatePeakList();
    CreateLayout(CreateSidePanel());
    CreateKeys();
    ShowSources();
    ShowHeights();
    ChooseChannel = [this](const QString& file, const QStringList& channels) {
        QInputDialog box(this);
        box.setWindowTitle("Канал детектора");
        box.setLabelText("В файле " + file + " несколько каналов детектора. Какой показать?");
        box.setComboBoxItems(channels);
        box.setComboBoxEditable(false);
        box.setOkButtonText("Показать");
        box.setCancelButtonText("Отмена");
        if (box.exec() != QDialog::Accepted) return 0;
        return static_cast<int>(channels.indexOf(box.textValue())) + 1;
    };
    // A fit done away from the window is shown when it comes.
    model_.OnMeasured = [this] { ShowHeights(); };
}

namespace {
QLineSeries* Line(const QString& name, const QPen& pen) {
    auto* s = new QLineSeries;
    s->setName(name);
    s->setPen(pen);
    return s;
}
}  // namespace

void ChromWindow::CreateChart() {
    auto* chart = new QChart;
    ui_.chart = chart;
    chart->setAnimationOptions(QChart::NoAnimation);
    // The chart's own legend cuts names short on one line: the window draws its own under the
    // chart, wrapped (ShowLegend), from the markers this one keeps.
    chart->legend()->setVisible(false);
    // Numbers with a decimal comma, as everywhere else in the program.
    chart->setLocale(QLocale(QLocale::Russian));
    chart->setLocalizeNumbers(true);
    ui_.axisX = new QValueAxis;
    ui_.axisY = new QValueAxis;
    ui_.axisX->setTitleText("Время, мин");
    chart->addAxis(ui_.axisX, Qt::AlignBottom);
    chart->addAxis(ui_.axisY, Qt::AlignLeft);
    AddBands();
    AddTrace();
    AddFit();
    AddMarks();
    // The legend names what a reader looks for; the selection and the lines' helpers are
    // told by their colour.
    unlisted_ = {selectionBand_, baseline_[0], baseline_[1], fitBase_,
                 fitNeighbours_, fitPeak_[0],  fitPeak_[1]};
    CreateView();
}

void ChromWindow::Attach(QAbstractSeries* s) {
    ui_.chart->addSeries(s);
    s->attachAxis(ui_.axisX);
    s->attachAxis(ui_.axisY);
}

void ChromWindow::AddBands() {
    for (int k = 0; k < 2; ++k) {
        bandLow_[k] = new QLineSeries(this);
        bandHigh_[k] = new QLineSeries(this);
        ui_.band[k] = new QAreaSeries(bandHigh_[k], bandLow_[k]);
        ui_.band[k]->setName(QString("Пик %1").arg(k + 1));
        ui_.band[k]->setColor(kBand[k]);
        ui_.band[k]->setBorderColor(kBand[k].darker(150));
        Attach(ui_.band[k]);
    }
    selectionLow_ = new QLineSeries(this);
    selectionHigh_ = new QLineSeries(this);
    selectionBand_ = new QAreaSeries(selectionHigh_, selectionLow_);
    selectionBand_->setName("Выбрано");
    selectionBand_->setColor(QColor(0x80, 0x80, 0x80, 0x30));
    selectionBand_->setBorderColor(QColor(0x60, 0x60, 0x60));
    Attach(selectionBand_);
}

void ChromWindow::AddTrace() {
    ui_.trace = Line("Сигнал", QPen(QColor(0x20, 0x20, 0x20), 1.2));
    Attach(ui_.trace);
    for (int k = 0; k < 2; ++k) {
        baseline_[k] = Line(QString("Базовая линия %1").arg(k + 1),
                            QPen(kBand[k].darker(200), 1.5, Qt::DashLine));
        Attach(baseline_[k]);
    }
}

void ChromWindow::AddFit() {
    for (int k = 0; k < 2; ++k) {
        fitPeak_[k] = Line(QString("Пик %1, подогнанный").arg(k + 1),
                           QPen(kBand[k].darker(220), 1.5, Qt::DashLine));
        Attach(fitPeak_[k]);
    }
    // The components the fit took in besides the windows' peaks.
    fitNeighbours_ =
        Line("Соседние пики, подогнанные", QPen(QColor(0x70, 0x70, 0x70), 1.2, Qt::DashLine));
    Attach(fitNeighbours_);
    fitSum_ = Line("Подгонка", QPen(QColor(0xC0, 0x20, 0xC0), 1.5));
    Attach(fitSum_);
    fitBase_ = Line("Базовая линия подгонки", QPen(QColor(0x80, 0x80, 0x80), 1.2, Qt::DotLine));
    Attach(fitBase_);
    residual_ = Line("Остаток", QPen(QColor(0x90, 0x50, 0x10), 1));
    Attach(residual_);
}

void ChromWindow::AddMarks() {
    tablePeaks_ = new QScatterSeries;
    tablePeaks_->setName("Пики таблицы");
    tablePeaks_->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    tablePeaks_->setMarkerSize(7);
    tablePeaks_->setColor(QColor(0x30, 0x90, 0x30));
    Attach(tablePeaks_);
    apex_ = new QScatterSeries;
    apex_->setName("Вершины");
    apex_->setMarkerSize(10);
    apex_->setColor(QColor(0xD0, 0x20, 0x20));
    Attach(apex_);
}

void ChromWindow::CreateView() {
    ui_.view = new QChartView(ui_.chart);
    ui_.view->setRenderHint(QPainter::Antialiasing);
    ui_.view->setMinimumSize(480, 320);  // room beside it for the peak list's names
    ui_.view->viewport()->installEventFilter(this);
    ui_.view->setToolTip(
        "Щелкните пик или протяните по оси времени, затем нажмите «Пик 1» или «Пик 2».\n"
        "Колесо — масштаб по времени, правая кнопка или Shift — сдвиг, Z — пара, Home — весь "
        "хроматограмма");
}

void ChromWindow::CreatePeakList() {
    auto* list = new QTableWidget(0, 4);
    ui_.peakList = list;
    list->setHorizontalHeaderLabels({"№", "Имя", "Время, мин", "Высота"});
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setAccessibleName("Таблица пиков");
    // Tab leaves the list for the next control; the arrows move the selection, as a click does.
    list->setTabKeyNavigation(false);
    QObject::connect(list, &QTableWidget::cellClicked, this,
                     [this](int row, int) { SelectPeakRow(row); });
    QObject::connect(list, &QTableWidget::currentCellChanged, this,
                     [this](int row, int, int previous, int) {
                         if (row != previous && row >= 0) SelectPeakRow(row);
                     });
}

QWidget* ChromWindow::CreateSidePanel() {
    auto* side = new QWidget;
    side->setMaximumWidth(520);  // the trace takes the rest
    auto* grid = new QGridLayout(side);
    grid->addWidget(ui_.peakList, 0, 0, 1, 3);
    for (int k = 0; k < 2; ++k) {
        auto* button = ui_.peakButton[k] = new QPushButton(QString("Пик %1").arg(k + 1));
        button->setToolTip(QString("Выбранный пик или участок — окно пика %1 (Alt+%1)").arg(k + 1));
        button->setAccessibleDescription(QString("Alt+%1").arg(k + 1));
        auto* box = ui_.sourceBox[k] = new QComboBox;
        for (HeightSource s : kChosenSources) box->addItem(NamesOf(s).choice);
        box->setAccessibleName(QString("Источник высоты пика %1").arg(k + 1));
        ui_.heightLabel[k] = new QLabel;
        ui_.heightLabel[k]->setAccessibleName(QString("H%1").arg(k + 1));
        // Room for three lines, whatever the label says: nothing below it moves.
        ui_.heightLabel[k]->setWordWrap(true);
        ui_.heightLabel[k]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        ui_.heightLabel[k]->setFixedHeight(3 * ui_.heightLabel[k]->fontMetrics().lineSpacing() + 2);
        grid->addWidget(button, 1 + 2 * k, 0);
        grid->addWidget(box, 1 + 2 * k, 1, 1, 2);
        grid->addWidget(ui_.heightLabel[k], 2 + 2 * k, 0, 1, 3);
        QObject::connect(button, &QPushButton::clicked, this, [this, k] { AssignSelection(k); });
        QObject::connect(box, QOverload<int>::of(&QComboBox::activated), this,
                         [this, k](int i) { SetSource(k, kChosenSources[i]); });
    }
    ui_.toCalculation = new QPushButton("В расчет");
    ui_.toCalculation->setToolTip("Высоты в поля H1 и H2 главного окна, затем «Расчет»");
    ui_.toRow = new QPushButton("В строку калибровки");
    ui_.toRow->setToolTip("Высоты в H1 и H2 текущей строки таблицы калибровки");
    grid->addWidget(ui_.toCalculation, 5, 0, 1, 3);
    grid->addWidget(ui_.toRow, 6, 0, 1, 3);
    ui_.previous = new QPushButton("◀ Предыдущий");
    ui_.next = new QPushButton("Следующий ▶");
    grid->addWidget(ui_.previous, 7, 0);
    grid->addWidget(ui_.next, 7, 1, 1, 2);
    ui_.pair = new QPushButton("Пара");
    ui_.pair->setToolTip("Оба окна крупно (Z)");
    ui_.pair->setAccessibleDescription("Z");
    ui_.whole = new QPushButton("Весь");
    ui_.whole->setToolTip("Вся хроматограмма (Home)");
    ui_.whole->setAccessibleDescription("Home");
    grid->addWidget(ui_.pair, 8, 0);
    grid->addWidget(ui_.whole, 8, 1, 1, 2);
    QObject::connect(ui_.pair, &QPushButton::clicked, this, [this] { ShowPair(); });
    QObject::connect(ui_.whole, &QPushButton::clicked, this, [this] { ShowWholeRun(); });
    QObject::connect(ui_.toCalculation, &QPushButton::clicked, this,
                     [this] { SendToCalculation(); });
    QObject::connect(ui_.toRow, &QPushButton::clicked, this, [this] { SendToCalibrationRow(); });
    QObject::connect(ui_.previous, &QPushButton::clicked, this,
                     [this] { ShowFile(model_.Current() - 1); });
    QObject::connect(ui_.next, &QPushButton::clicked, this,
                     [this] { ShowFile(model_.Current() + 1); });
    return side;
}

void ChromWindow::CreateLayout(QWidget* side) {
    // The legend under the chart, its names whole on two lines, in the chart's own colours.
    ui_.legend = new QLabel;
    ui_.legend->setWordWrap(true);
    ui_.legend->setTextFormat(Qt::RichText);
    ui_.legend->setAccessibleName("Условные обозначения");
    ui_.legend->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont small = ui_.legend->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    ui_.legend->setFont(small);
    ui_.legend->setFixedHeight(2 * QFontMetrics(small).lineSpacing() + 4);
    auto* chartPane = new QWidget;
    auto* chartLayout = new QVBoxLayout(chartPane);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->setSpacing(0);
    chartLayout->addWidget(ui_.view, 1);
    chartLayout->addWidget(ui_.legend);
    auto* splitter = splitter_ = new QSplitter;
    splitter->addWidget(chartPane);
    splitter->addWidget(side);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({600, 330});
    // The numbers whole, with a scroll bar beside them too: the name takes what is left, cut
    // short where it must be (its tooltip says it whole).
    ui_.peakList->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    ui_.peakList->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ui_.busy = new QProgressBar;
    ui_.busy->setRange(0, 0);  // no end known: it runs to and fro
    ui_.busy->setTextVisible(false);
    ui_.busy->setMaximumHeight(ui_.busy->fontMetrics().height());
    ui_.busy->setAccessibleName("Подгонка пары пиков");
    // Its room is kept while it is hidden: nothing moves when a fit starts or ends.
    QSizePolicy kept = ui_.busy->sizePolicy();
    kept.setRetainSizeWhenHidden(true);
    ui_.busy->setSizePolicy(kept);
    ui_.busy->hide();
    ui_.status = new QLabel;
    ui_.status->setWordWrap(true);
    ui_.status->setAccessibleName("Сообщение");
    ui_.status->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // A message area of fixed height, three lines: a message that comes or goes moves no
    // control, and a longer one scrolls there instead of losing its last lines.
    auto* messages = new QScrollArea;
    messages->setWidget(ui_.status);
    messages->setWidgetResizable(true);
    messages->setFrameShape(QFrame::NoFrame);
    messages->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    messages->setFixedHeight(3 * ui_.status->fontMetrics().lineSpacing() + 4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(ui_.busy);
    layout->addWidget(messages);
}

namespace {
// The colour a series is drawn in, as its legend mark shows it.
QColor ColourOf(const QAbstractSeries* s) {
    QColor c;
    if (const auto* area = qobject_cast<const QAreaSeries*>(s))
        c = area->borderColor();
    else if (const auto* scatter = qobject_cast<const QScatterSeries*>(s))
        c = scatter->color();
    else if (const auto* line = qobject_cast<const QXYSeries*>(s))
        c = line->pen().color();
    c.setAlpha(255);
    return c;
}
}  // namespace

void ChromWindow::ShowLegend() {
    QStringList items;
    for (const QAbstractSeries* s : ui_.chart->series()) {
        if (!s->isVisible() || unlisted_.contains(s)) continue;
        items << QString("<span style=\"color:%1\">&#9632;</span>&nbsp;%2")
                     .arg(ColourOf(s).name(), s->name().toHtmlEscaped().replace(' ', "&nbsp;"));
    }
    ui_.legend->setText(items.join(" &nbsp; "));
}

void ChromWindow::CreateKeys() {
    const struct {
        QKeySequence key;
        std::function<void()> act;
    } keys[] = {
        {QKeySequence(Qt::ALT | Qt::Key_1), [this] { AssignSelection(0); }},
        {QKeySequence(Qt::ALT | Qt::Key_2), [this] { AssignSelection(1); }},
        {QKeySequence(Qt::Key_Z), [this] { ShowPair(); }},
        {QKeySequence(Qt::Key_Home), [this] { ShowWholeRun(); }},
    };
    for (const auto& k : keys) {
        auto* shortcut = new QShortcut(k.key, this);
        QObject::connect(shortcut, &QShortcut::activated, this, k.act);
    }
}

void ChromWindow::Open(const QStringList& list) {
    model_.SetFiles(list);
    ShowFile(0);
}

void ChromWindow::ShowFile(int index) {
    if (index < 0 || index >= model_.Files().size()) return;
    const QString file = QFileInfo(model_.Files()[index]).fileName();
    model_.Load(index);
    if (model_.Read().needsChannel && ChooseChannel) {
        QStringList names;
        for (const std::string& n : model_.Read().channels) names << Q(n);
        if (const int k = ChooseChannel(file, names); k > 0) model_.Load(index, k);
    }
    // The channel shown, where the file names it.
    const std::string& channel = model_.Read().channelName;
    setWindowTitle("Хроматограмма — " + file + (channel.empty() ? "" : " (" + Q(channel) + ")"));
    ui_.previous->setEnabled(index > 0);
    ui_.next->setEnabled(index + 1 < model_.Files().size());
    ShowPeakList();
    ShowSources();
    // The next file of a series is shown as closely as the last one was, when it has that range.
    const auto& t = model_.Read().chrom.times;
    const bool keep = zoomed_ && model_.Read().ok && from_ >= t.front() && to_ <= t.back();
    if (keep)
        ShowRange(from_, to_);
    else
        ShowWholeRun();
}

void ChromWindow::ShowWholeRun() {
    const auto& t = model_.Read().chrom.times;
    if (model_.Read().ok)
        ShowRange(t.front(), t.back());
    else
        ShowRange(0, 1);
    zoomed_ = false;
}

void ChromWindow::ShowPair() {
    if (!model_.HasWindow(0) || !model_.HasWindow(1)) {
        ui_.status->setText("Сначала задайте окна обоих пиков.");
        return;
    }
    const double from = std::min(model_.Window(0).From(), model_.Window(1).From()),
                 to = std::max(model_.Window(0).To(), model_.Window(1).To());
    // A margin of half the pair's span on either side, where the peaks' feet show.
    const double margin = (to - from) / 2;
    ShowRange(from - margin, to + margin);
}

void ChromWindow::ZoomAt(double at, double factor) {
    ShowRange(at - (at - from_) * factor, at + (to_ - at) * factor);
}

void ChromWindow::ShowRange(double from, double to) {
    const ChromRead& read = model_.Read();
    if (read.ok) {
        const auto& t = read.chrom.times;
        // Never beyond the run, and never closer than a few samples.
        const double least =
            t.size() > 1 ? 8 * (t.back() - t.front()) / static_cast<double>(t.size() - 1) : 1;
        if (to - from < least) {
            const double middle = (from + to) / 2;
            from = middle - least / 2, to = middle + least / 2;
        }
        const double span = std::min(to - from, t.back() - t.front());
        from = std::clamp(from, t.front(), t.back() - span);
        to = from + span;
    }
    if (!(to > from)) to = from + 1;
    zoomed_ = true;
    from_ = from, to_ = to;
    SetRoundAxis(ui_.axisX, from, to, 8, true);
    FitSignalAxis();
    DrawTrace();
    ShowHeights();
}

std::pair<std::size_t, std::size_t> ChromWindow::ShownPoints() const {
    const auto& t = model_.Read().chrom.times;
    auto a = std::lower_bound(t.begin(), t.end(), from_);
    auto b = std::upper_bound(t.begin(), t.end(), to_);
    if (a != t.begin()) --a;
    if (b != t.end()) ++b;
    return {static_cast<std::size_t>(a - t.begin()), static_cast<std::size_t>(b - t.begin())};
}

// The signal axis over what is shown: its lowest to its highest point with a small margin,
// from zero when the data start at or near it; a power of ten in the title for large or
// small magnitudes.
void ChromWindow::FitSignalAxis() {
    const ChromRead& read = model_.Read();
    double lo = 0, hi = 1;
    QString unit;
    if (read.ok) {
        const auto& y = read.chrom.signal;
        const auto [first, last] = ShownPoints();
        const auto [l, h] = std::minmax_element(y.begin() + static_cast<long>(first),
                                                y.begin() + static_cast<long>(last));
        lo = *l, hi = *h;
        unit = Q(read.chrom.detectorUnit);
        // An apex the fit or the parabola puts above every sample is drawn whole too.
        for (const PeakHeight& h : model_.Heights().h)
            if (h.ok && h.source != HeightSource::Table && h.apexTime >= from_ && h.apexTime <= to_)
                hi = std::max(hi, h.apexValue);
    }
    // Room above the highest point for its mark, whatever the chart's height.
    const double marks = 12.0 / std::max(100.0, ui_.chart->plotArea().height());
    const double pad =
        hi > lo ? (hi - lo) * std::max(0.05, marks) : std::max(1.0, std::fabs(hi) * 0.05);
    double low = lo - pad, high = hi + pad;
    if (lo >= 0 && low < 0) low = 0;  // never a tick below data that start at zero
    const double largest = std::max(std::fabs(low), std::fabs(high));
    const int e = largest > 0 ? static_cast<int>(std::floor(std::log10(largest))) : 0;
    const int shown = e >= 5 || e <= -3 ? e : 0;
    yScale_ = std::pow(10.0, -shown);
    QString title = "Сигнал";
    if (shown != 0) title += ", " + PowerOfTen(shown);
    if (!unit.isEmpty()) title += (shown != 0 ? " " : ", ") + unit;
    ui_.axisY->setTitleText(title);
    SetRoundAxis(ui_.axisY, low * yScale_, high * yScale_, 6, true);
}

void ChromWindow::ShowPeakList() {
    ui_.peakList->setRowCount(0);
    const ChromRead& read = model_.Read();
    // The heights' unit: the detector's, unless the table's heights are plainly in another.
    const QString unit = read.ok ? Q(read.chrom.detectorUnit) : QString();
    ui_.peakList->setHorizontalHeaderItem(
        3, new QTableWidgetItem(TableInOtherUnit(model_.TableRatio()) ? "Высота (ед. таблицы)"
                                : unit.isEmpty()                      ? "Высота"
                                                                      : "Высота, " + unit));
    if (!read.ok) return;
    const auto& peaks = read.chrom.peaks;
    ui_.peakList->setRowCount(static_cast<int>(peaks.size()));
    for (int i = 0; i < static_cast<int>(peaks.size()); ++i) {
        const ChromPeak& p = peaks[static_cast<std::size_t>(i)];
        const QString cells[4] = {QString::number(i + 1), Q(p.name),
                                  Q(MinutesText(p.time, kCommaStyle)),
                                  p.height ? Q(HeightText(*p.height, kCommaStyle)) : "—"};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == 1) item->setToolTip(cells[c]);  // a long name, cut short, whole
            ui_.peakList->setItem(i, c, item);
        }
    }
    FitPeakList();
}

void ChromWindow::FitPeakList() {
    QTableWidget* peaks = ui_.peakList;
    QHeaderView* header = peaks->horizontalHeader();
    // The names' column as its longest name needs it, with a cell's margins.
    const int pad =
        2 * (peaks->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, peaks) + 1) + 4;
    int names = header->sectionSizeHint(1);
    for (int r = 0; r < peaks->rowCount(); ++r)
        if (const QTableWidgetItem* item = peaks->item(r, 1))
            names = std::max(names, peaks->fontMetrics().horizontalAdvance(item->text()) + pad);
    int list = 2 * peaks->frameWidth() + peaks->verticalScrollBar()->sizeHint().width() + names;
    for (int c = 0; c < peaks->columnCount(); ++c)
        if (c != 1) list += header->sectionSize(c);
    QWidget* side = splitter_->widget(1);
    const QMargins m = side->layout()->contentsMargins();
    const int total = splitter_->width() - splitter_->handleWidth();
    const int room = total - splitter_->widget(0)->minimumSizeHint().width();
    const int least = side->minimumSizeHint().width();
    const int width = std::clamp(list + m.left() + m.right(), least,
                                 std::max(least, std::min(side->maximumWidth(), room)));
    // Only ever wider, so that the trace does not jump from one file to the next.
    if (width > splitter_->sizes().value(1) && width < total)
        splitter_->setSizes({total - width, width});
}

void ChromWindow::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    FitPeakList();
}

void ChromWindow::ShowSources() {
    for (int k = 0; k < 2; ++k) {
        const auto* at =
            std::find(std::begin(kChosenSources), std::end(kChosenSources), model_.Source(k));
        ui_.sourceBox[k]->setCurrentIndex(static_cast<int>(at - std::begin(kChosenSources)));
    }
}

void ChromWindow::DrawTrace() {
    QList<QPointF> points, marks;
    const ChromRead& read = model_.Read();
    if (read.ok) {
        const auto& t = read.chrom.times;
        const auto& y = read.chrom.signal;
        // At most two points a pixel column: each stretch's lowest and highest point, in their
        // order.
        const auto [first, last] = ShownPoints();
        const std::size_t columns =
            static_cast<std::size_t>(std::max(200.0, ui_.chart->plotArea().width()));
        const std::size_t stretch = std::max<std::size_t>(1, (last - first) / columns);
        points.reserve(static_cast<qsizetype>(2 * (last - first) / stretch + 2));
        for (std::size_t i = first; i < last; i += stretch) {
            const std::size_t end = std::min(last, i + stretch);
            if (stretch == 1) {
                points.append(P(t[i], y[i]));
                continue;
            }
            const auto [lo, hi] = std::minmax_element(y.begin() + static_cast<long>(i),
                                                      y.begin() + static_cast<long>(end));
            const auto ia = static_cast<std::size_t>(lo - y.begin()),
                       ib = static_cast<std::size_t>(hi - y.begin());
            points.append(P(t[std::min(ia, ib)], y[std::min(ia, ib)]));
            points.append(P(t[std::max(ia, ib)], y[std::max(ia, ib)]));
        }
        for (const ChromPeak& p : read.chrom.peaks)
            if (const auto at = SignalAt(p.time)) marks.append(P(p.time, *at));
        ui_.chart->setTitle(Q(read.chrom.sampleName));
    } else {
        ui_.chart->setTitle("");
    }
    ui_.trace->replace(points);
    tablePeaks_->replace(marks);
}

void ChromWindow::SelectPeakRow(int row) {
    if (!model_.SelectPeak(row)) return;
    ui_.peakList->selectRow(row);
    ShowHeights();
}

void ChromWindow::SelectAt(double minutes) {
    const int row = model_.SelectAt(minutes);
    if (row >= 0)
        ui_.peakList->selectRow(row);
    else
        ui_.peakList->clearSelection();
    ShowHeights();
}

void ChromWindow::SelectRange(double from, double to) {
    if (from == to) return SelectAt(from);
    model_.SelectRange(from, to);
    ui_.peakList->clearSelection();
    ShowHeights();
}

void ChromWindow::AssignSelection(int k) {
    // From the keyboard: the list's current row, when nothing else was chosen.
    if (!model_.Selection() && ui_.peakList->currentRow() >= 0)
        SelectPeakRow(ui_.peakList->currentRow());
    if (!model_.Selection()) {
        ui_.status->setText(
            "Сначала выберите пик в таблице или на графике, или протяните по оси времени.");
        return;
    }
    SetWindow(k, *model_.Selection());
    // A pair picked is shown close up, as «Пара» shows it.
    if (model_.HasWindow(0) && model_.HasWindow(1)) ShowPair();
}

void ChromWindow::SetWindow(int k, const PeakWindow& w) {
    model_.SetWindow(k, w);
    ShowHeights();
    if (OnWindowsChanged) OnWindowsChanged();
}

void ChromWindow::SetSource(int k, HeightSource s) {
    model_.SetSource(k, s);
    ShowSources();
    ShowHeights();
    if (OnWindowsChanged) OnWindowsChanged();
}

bool ChromWindow::Fitted(const ChromModel::Measured& m) {
    return m.h[0].source == HeightSource::Fit || m.h[1].source == HeightSource::Fit;
}

QList<QPointF> ChromWindow::BaselineOf(const PeakHeight& h) const {
    // The baseline from its first valley to its last; in a fused group, a drop line up to the
    // signal at each of the peak's valleys inside it.
    const BaseLine base{{h.baseTime[0], h.baseTime[1]}, {h.baseValue[0], h.baseValue[1]}};
    QList<QPointF> line{P(base.t[0], base.y[0])};
    for (double v : h.valleyTime) {
        const std::optional<double> top = SignalAt(v);
        if (!h.fused || !top || v <= base.t[0] || v >= base.t[1]) continue;
        line << P(v, base.At(v)) << P(v, *top) << P(v, base.At(v));
    }
    return line << P(base.t[1], base.y[1]);
}

std::optional<double> ChromWindow::SignalAt(double minutes) const {
    const auto& t = model_.Read().chrom.times;
    const auto at = std::lower_bound(t.begin(), t.end(), minutes);
    if (at == t.end()) return std::nullopt;
    return model_.Read().chrom.signal[static_cast<std::size_t>(at - t.begin())];
}

void ChromWindow::FillBand(QLineSeries* low, QLineSeries* high, const PeakWindow& w) const {
    low->replace({{w.From(), ui_.axisY->min()}, {w.To(), ui_.axisY->min()}});
    high->replace({{w.From(), ui_.axisY->max()}, {w.To(), ui_.axisY->max()}});
}

void ChromWindow::ShowHeights() {
    // The signal's axis holds the apexes measured now as well.
    const double scale = yScale_;
    FitSignalAxis();
    if (yScale_ != scale) DrawTrace();
    const ChromModel::Measured& m = model_.Heights();
    QList<QPointF> apexes;
    for (int k = 0; k < 2; ++k) {
        ui_.band[k]->setName(QString("Пик %1").arg(k + 1));
        bandLow_[k]->clear();
        bandHigh_[k]->clear();
        baseline_[k]->clear();
        const QString name = QString("H%1").arg(k + 1);
        if (!model_.HasWindow(k)) {
            ui_.heightLabel[k]->setText(name + ": окно не задано");
            continue;
        }
        const PeakWindow& w = m.window[k];
        FillBand(bandLow_[k], bandHigh_[k], w);
        if (!model_.Read().ok) continue;
        if (m.fitting) {
            ui_.heightLabel[k]->setText(name + ": подгонка…");
            continue;
        }
        const PeakHeight& h = m.h[k];
        if (!h.ok) {
            ui_.heightLabel[k]->setText(name + ": нет высоты");
            continue;
        }
        const SourceNames& from = NamesOf(h.source);
        // The chart's legend says it too, beside the window's band.
        ui_.band[k]->setName(QString("Пик %1 — %2").arg(k + 1).arg(from.legend));
        QString value = Q(HeightText(h.height, kCommaStyle));
        QString how = from.choice;
        if (h.source == HeightSource::Fit) {
            // The fitted height with its uncertainty, and the window's own beside it.
            value = Q(ValueWithUncertainty(h.height, h.u, kCommaStyle));
            how +=
                "; по сигналу " +
                (std::isfinite(h.signalHeight) ? Q(HeightText(h.signalHeight, kCommaStyle)) : "—") +
                "; остаток " + Q(ResidualText(h.quality, kCommaStyle)) + " шума";
        }
        ui_.heightLabel[k]->setText(QString("%1 = %2 (%3), %4–%5 мин")
                                        .arg(name, value, how,
                                             Q(MinutesText(w.From(), kCommaStyle)),
                                             Q(MinutesText(w.To(), kCommaStyle))));
        if (h.source == HeightSource::Fit) {
            apexes.append(P(h.apexTime, h.apexValue));
        } else if (h.source == HeightSource::Signal) {
            apexes.append(P(h.apexTime, h.apexValue));
            baseline_[k]->replace(BaselineOf(h));
        } else if (const auto at = SignalAt(h.apexTime); h.tablePeak >= 0 && at) {
            apexes.append(P(h.apexTime, *at));
        }
    }
    apex_->replace(apexes);
    DrawFit(m.Both() && Fitted(m) ? m.fit : PairFit{});
    selectionLow_->clear();
    selectionHigh_->clear();
    if (model_.Selection()) FillBand(selectionLow_, selectionHigh_, *model_.Selection());
    ui_.toCalculation->setEnabled(m.Both());
    ui_.toRow->setEnabled(m.Both());
    ui_.status->setText(StatusLines(m).join('\n'));
    ui_.busy->setVisible(m.fitting);
    if (m.fitting)
        setCursor(Qt::BusyCursor);  // working, and still answering
    else
        unsetCursor();
    ShowLegend();
}

QStringList ChromWindow::StatusLines(const ChromModel::Measured& m) {
    // What a chromatographer reads of a fitted pair comes first, under its heights.
    QStringList lines = m.notes;
    if (m.fitting) lines.prepend("Подгонка пары пиков…");
    if (m.Both() && Fitted(m) && m.fit.ok)
        lines.prepend(Q(FiguresText(0, m.fit.peak[0], kCommaStyle) + "; " +
                        FiguresText(1, m.fit.peak[1], kCommaStyle) +
                        "; Rs = " + ResolutionText(m.fit.resolution, kCommaStyle)));
    return lines;
}

void ChromWindow::DrawFit(const PairFit& fit) {
    QList<QPointF> sum, base, residual, neighbours;
    // Each component over the region, above the baseline: the windows' two, then the others.
    std::vector<QList<QPointF>> each(fit.ok ? fit.components.size() : 2);
    if (fit.ok) {
        // The residual along the chart's foot, around a line a twentieth above the axis.
        const double foot = ui_.axisY->min() + (ui_.axisY->max() - ui_.axisY->min()) / 20;
        for (std::size_t i = 0; i < fit.times.size(); ++i) {
            const double t = fit.times[i], b = fit.Baseline(t);
            double all = 0;  // the sum holds the windows' neighbours too, as the fit does
            for (std::size_t k = 0; k < each.size(); ++k) {
                const double y = fit.Component(k, t);
                each[k].append(P(t, b + y));
                all += y;
            }
            sum.append(P(t, b + all));
            base.append(P(t, b));
            residual.append({t, foot + fit.residual[i] * yScale_});
        }
    }
    const QList<QPointF>* peaks = each.data();
    // The neighbours one after another: between them the line runs back along the baseline,
    // where every component ends.
    for (std::size_t k = 2; k < each.size(); ++k) neighbours.append(each[k]);
    for (int k = 0; k < 2; ++k) {
        fitPeak_[k]->replace(peaks[k]);
        fitPeak_[k]->setVisible(fit.ok);
    }
    fitNeighbours_->replace(neighbours);
    fitNeighbours_->setVisible(!neighbours.isEmpty());
    fitSum_->replace(sum);
    fitBase_->replace(base);
    residual_->replace(residual);
    for (QLineSeries* s : {fitSum_, fitBase_, residual_}) s->setVisible(fit.ok);
}

void ChromWindow::SendToCalculation() {
    const std::optional<ChromModel::Sent> sent = model_.ToSend();
    if (!sent || !OnToCalculation) return;
    model_.Keep();  // the windows that gave the table its heights are the table's
    OnToCalculation(*sent);
}

void ChromWindow::SendToCalibrationRow() {
    const std::optional<ChromModel::Sent> sent = model_.ToSend();
    if (!sent || !CurrentCalibrationRow || !OnToCalibrationRow) return;
    const CalibrationRow row = CurrentCalibrationRow();
    if (const auto q = model_.ReplaceQuestion(row.row, row.h1, row.h2)) {
        // A box that grows with the heights: the program's own two-line box clips long ones.
        QMessageBox box(QMessageBox::Question, "Сообщение", q->text, QMessageBox::NoButton, this);
        box.setInformativeText(q->informative);
        QPushButton* replace = box.addButton("Заменить", QMessageBox::AcceptRole);
        box.setDefaultButton(box.addButton("Отменить", QMessageBox::RejectRole));
        box.exec();
        if (box.clickedButton() != replace) return;
    }
    model_.Keep();
    OnToCalibrationRow(row.row, *sent);
}

double ChromWindow::TimeAt(QPoint at) const {
    return ui_.chart->mapToValue(ui_.chart->mapFromScene(ui_.view->mapToScene(at)), ui_.trace).x();
}

// Escape closes the window, unless what has the key uses it first: a source box's open list
// closes and the window stays (a shortcut would be taken before the list sees the key).
void ChromWindow::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool ChromWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ui_.view->viewport()) return false;
    if (event->type() == QEvent::Wheel) {
        auto* w = static_cast<QWheelEvent*>(event);
        const double notches = w->angleDelta().y() / 120.0;
        if (notches != 0) ZoomAt(TimeAt(w->position().toPoint()), std::pow(kWheelStep, notches));
        return true;
    }
    auto* m = dynamic_cast<QMouseEvent*>(event);
    if (!m) return false;
    const double width = std::max(1.0, ui_.chart->plotArea().width());
    // A drag with the right button, or with Shift held, moves the shown range.
    const bool pan = m->button() == Qt::RightButton ||
                     (m->button() == Qt::LeftButton && (m->modifiers() & Qt::ShiftModifier));
    if (event->type() == QEvent::MouseButtonPress && pan) {
        panning_ = true;
        panAt_ = m->position().x();
        panFrom_ = from_, panTo_ = to_;
        return true;
    }
    if (event->type() == QEvent::MouseMove && panning_) {
        const double shift = (panAt_ - m->position().x()) * (panTo_ - panFrom_) / width;
        ShowRange(panFrom_ + shift, panTo_ + shift);
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && panning_) {
        panning_ = false;
        return true;
    }
    if (m->button() != Qt::LeftButton) return false;
    if (event->type() == QEvent::MouseButtonPress) {
        pressed_ = true;
        pressedAt_ = TimeAt(m->position().toPoint());
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && pressed_) {
        pressed_ = false;
        const double released = TimeAt(m->position().toPoint());
        // A drag of a few pixels is a click.
        const double pixel = (to_ - from_) / width;
        if (std::fabs(released - pressedAt_) <= 3 * pixel)
            SelectAt(released);
        else
            SelectRange(pressedAt_, released);
        return true;
    }
    return false;
}
