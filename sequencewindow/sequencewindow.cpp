/*
 * Runs a calibration from chromatograms: standards and their amounts go in, heights are measured
 * in a shared pair of windows, and the resulting rows go to the owner's calibration table, against
 * which samples are then calculated. Measure and AddSamples hand the slow reading to one LongWork;
 * their results return to standards_ and sampleFiles_. From these, Recalibrate rebuilds
 * calibration_ and rowOf_, and TableChanged rebuilds samples_. windows_ holds the windows chosen
 * now, while measured_ and samplesWindows_ hold those the heights came from, and comparing them
 * shows what is out of date. The owner is reached through callbacks, each tested before it is
 * called.
 */
#include "sequencewindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

#include "batch.h"
#include "chrombatch.h"
#include "chromfile.h"
#include "qtext.h"
#include "qutf8.h"
#include "reportdialog.h"
#include "safesave.h"
#include "sequencetexts.h"
#include "shown.h"
#include "standardslist.h"

namespace {
// The columns in the order of kStandardHeads, with kColumns as their number. A column added here
// needs its head at the same place.
enum StandardColumn { kRow, kFile, kName, kC1, kC2, kH1, kH2, kSource, kMessage, kColumns };
const char* const kStandardHeads[kColumns] = {"Строка", "Файл",   "Образец",  "C1",       "C2",
                                              "H1 ± u", "H2 ± u", "Источник", "Сообщение"};
// In the order of the cells ShowSamples builds, which also counts on the message being column 6.
const char* const kSampleHeads[] = {"Файл", "Образец", "H1", "H2", "C1 ± U", "C2 ± U", "Сообщение"};

// The measuring code takes paths as the file system's bytes; QFile::decodeName turns them back for
// showing.
std::string Local(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
QString FileName(const QString& path) {
    return QFileInfo(path).fileName();
}

// Compared exactly, with no tolerance: the slightest shift of a window makes the heights measured
// in it out of date.
bool SameWindow(const PeakWindow& a, const PeakWindow& b) {
    return a.centre == b.centre && a.halfWidth == b.halfWidth && a.toValleys == b.toValleys;
}
// The sources, the fallback to the signal and the channel count as well as the limits, since each
// of them can change the height a file gives.
bool SameWindows(const SequenceWindows& a, const SequenceWindows& b) {
    for (int k = 0; k < 2; ++k)
        if (!SameWindow(a.w[k], b.w[k]) || a.source[k] != b.source[k]) return false;
    return a.signalWithoutTable == b.signalWithoutTable && a.channel == b.channel;
}

// "строка 3", "строки 1–6", "строки 1, 2, 5–7": table rows counted from 1.
QString RowsText(const std::vector<int>& rows) {
    QStringList parts;
    // The rows must come in ascending order, without repeats. Each pass takes one run of
    // consecutive numbers, i to j: for 1, 2, 5, 6, 7 the first run is 1 and 2, the second 5 to 7,
    // which gives "строки 1, 2, 5–7".
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1) ++j;
        // A dash is used from three rows up. A run of two is written as two numbers, the second
        // added by the next line.
        parts << (j > i + 1 ? QString("%1–%2").arg(rows[i]).arg(rows[j])
                            : QString::number(rows[i]));
        if (j == i + 1) parts << QString::number(rows[j]);
        i = j + 1;
    }
    return (rows.size() == 1 ? "строка " : "строки ") + parts.join(", ");
}

// "1 смесь", "3 смеси", "6 смесей".
QString MixturesText(int n) {
    // The noun follows the last digit, except for 11 to 14: 21 gives "смесь", 22 "смеси", but 11
    // and 12 give "смесей".
    const int last = n % 10, tens = n % 100;
    const char* noun = last == 1 && tens != 11                              ? "смесь"
                       : last >= 2 && last <= 4 && (tens < 12 || tens > 14) ? "смеси"
                                                                            : "смесей";
    return QString("%1 %2").arg(n).arg(noun);
}

// True for an empty cell too, since nothing but spaces is found in it.
bool Blank(const std::string& cell) {
    return cell.find_first_not_of(' ') == std::string::npos;
}

// A new item can be edited by default, so the flags are set in full and editing is given only
// where asked for. The table that gets the item by setItem owns it.
QTableWidgetItem* Cell(const QString& text, bool editable = false) {
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

// The edit triggers apply to the whole table, but an editor opens only in cells made editable by
// Cell. The last column takes the spare width, which is why the callers fit the others to their
// contents and leave that one out.
QTableWidget* Table(QWidget* parent, const QStringList& heads, const QString& name) {
    auto* t = new QTableWidget(0, static_cast<int>(heads.size()), parent);
    t->setHorizontalHeaderLabels(heads);
    t->setAccessibleName(name);
    t->verticalHeader()->hide();
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setWordWrap(false);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setStretchLastSection(true);
    t->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    return t;
}

// The hint serves twice, as the tooltip and as the description a screen reader gives.
QPushButton* Button(QWidget* parent, const QString& text, const QString& hint) {
    auto* b = new QPushButton(text, parent);
    b->setToolTip(hint);
    b->setAccessibleDescription(hint);
    return b;
}
}  // namespace

// The order matters: CreateKeys and the two Show calls use widgets that must exist by then. The
// Show calls at the end put the first messages into the labels while both lists are still empty.
SequenceWindow::SequenceWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setWindowTitle("Калибровка по хроматограммам");
    setAccessibleName("Калибровка по хроматограммам");
    resize(930, 640);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CreateStandards(), 3);
    layout->addWidget(CreateSamples(), 2);
    ui_.work = new LongWork(this);
    layout->addWidget(ui_.work);
    // again_ means the work was stopped by WindowsChanged to start over in new windows, so the
    // user is not told of a stop.
    ui_.work->OnStopped = [this] {
        if (!again_) Say({"Остановлено: ничего из начатого не записано."});
    };
    // The buttons come back however the work ended. again_ is cleared before WindowsChanged, which
    // may start the next measurement; left set, it would silence a later stop by the user and
    // start the work once more.
    ui_.work->OnEnded = [this] {
        Busy(false);
        if (again_) again_ = false, WindowsChanged();
    };
    CreateKeys();
    for (TOpenDialog* d : {&standardsDialog_, &samplesDialog_}) {
        d->Filter = Ansi(kChromFileFilter);
        d->InitialDir = ".";
        d->MultiSelect = true;
    }
    listDialog_.Filter = Ansi("Список стандартов (*.csv *.txt)|*.csv;*.txt|Все файлы (*.*)|*.*");
    listDialog_.InitialDir = ".";
    csvDialog_.Filter = Ansi("Таблица CSV (*.csv)|*.csv");
    csvDialog_.DefaultExt = "csv";
    csvDialog_.InitialDir = ".";
    ShowStandards();
    ShowSamples();
}

// Builds the upper group: buttons, the line with the windows, the table and the message. The
// widgets are kept in ui_ for the other methods, and the group box owns them.
QWidget* SequenceWindow::CreateStandards() {
    auto* box = new QGroupBox("Стандарты", this);
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QHBoxLayout;
    ui_.add = Button(box, "Файлы…", "Добавить хроматограммы стандартов, несколько сразу (Ctrl+O)");
    ui_.list = Button(box, "Из списка CSV…",
                      "Добавить стандарты из списка: строки файл;C1;C2, как их сохраняет "
                      "табличная программа");
    ui_.remove = Button(box, "Убрать", "Убрать выбранные файлы из списка (Delete)");
    ui_.windows = Button(box, "Окна пиков…",
                         "Задать окна и источники высот на одной из хроматограмм, в окне "
                         "хроматограммы: они возьмутся для всех файлов");
    ui_.measure = Button(box, "Измерить", "Измерить высоты всех файлов в окнах пиков (F5)");
    ui_.toTable = Button(box, "В таблицу",
                         "Записать смеси в таблицу калибровки с первой строки (Ctrl+Enter)");
    for (QPushButton* b : {ui_.add, ui_.list, ui_.remove, ui_.windows, ui_.measure})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(ui_.toTable);
    layout->addLayout(buttons);
    ui_.windowsLabel = new QLabel(box);
    ui_.windowsLabel->setAccessibleName("Окна пиков");
    ui_.windowsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(ui_.windowsLabel);
    QStringList heads;
    for (const char* h : kStandardHeads) heads << h;
    ui_.standardTable = Table(box, heads, "Стандарты");
    layout->addWidget(ui_.standardTable, 1);
    ui_.message = new QLabel(box);
    ui_.message->setWordWrap(true);
    ui_.message->setAccessibleName("Сообщение");
    ui_.message->setMinimumHeight(3 * ui_.message->fontMetrics().lineSpacing());
    ui_.message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ui_.message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(ui_.message);

    QObject::connect(ui_.add, &QPushButton::clicked, this, [this] {
        if (!standardsDialog_.Execute(this)) return;
        // The next opening starts in the folder the files were just taken from.
        standardsDialog_.InitialDir =
            FileNameFromQ(QFileInfo(standardsDialog_.Files.first()).absolutePath());
        AddStandards(standardsDialog_.Files);
    });
    QObject::connect(ui_.list, &QPushButton::clicked, this, [this] {
        if (listDialog_.Execute(this)) ReadStandardsList(FileNameToQ(listDialog_.FileName));
    });
    QObject::connect(ui_.remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
    QObject::connect(ui_.windows, &QPushButton::clicked, this, [this] { PickWindows(); });
    QObject::connect(ui_.measure, &QPushButton::clicked, this, [this] { Measure(); });
    QObject::connect(ui_.toTable, &QPushButton::clicked, this, [this] { ToTable(); });
    QObject::connect(ui_.standardTable, &QTableWidget::itemChanged, this,
                     [this](QTableWidgetItem* i) {
                         // ShowStandards fills the table through the same signal. Without showing_
                         // each redraw would come back here as if the user had typed, and would
                         // start another redraw.
                         if (showing_ || (i->column() != kC1 && i->column() != kC2)) return;
                         const int row = i->row();
                         // Both texts are copies taken before the call: SetAmounts redraws the
                         // table, which replaces the very items they are read from.
                         SetAmounts(row, ui_.standardTable->item(row, kC1)->text(),
                                    ui_.standardTable->item(row, kC2)->text());
                     });
    return box;
}

// Builds the lower group: the sample files, saving and the report. The report's buttons stand here
// but cover the standards and the calibration too.
QWidget* SequenceWindow::CreateSamples() {
    auto* box = new QGroupBox("Образцы", this);
    auto* layout = new QVBoxLayout(box);
    auto* buttons = new QHBoxLayout;
    ui_.samples = Button(box, "Файлы образцов…",
                         "Измерить хроматограммы образцов в тех же окнах и рассчитать их по "
                         "таблице калибровки");
    ui_.saveSamples = Button(box, "Сохранить CSV…",
                             "Сохранить результаты образцов таблицей, как пакетный расчет");
    ui_.print = Button(box, "Печать отчета…",
                       "Отчет последовательности: стандарты, калибровка с проверкой, образцы");
    ui_.pdf = Button(box, "Отчет в PDF…", "Сохранить отчет последовательности в PDF");
    for (QPushButton* b : {ui_.samples, ui_.saveSamples}) buttons->addWidget(b);
    buttons->addStretch(1);
    for (QPushButton* b : {ui_.print, ui_.pdf}) buttons->addWidget(b);
    layout->addLayout(buttons);
    ui_.samplesNote = new QLabel(box);
    ui_.samplesNote->setWordWrap(true);
    // Room for its lines from the start: nothing moves when they come.
    ui_.samplesNote->setMinimumHeight(2 * ui_.samplesNote->fontMetrics().lineSpacing());
    layout->addWidget(ui_.samplesNote);
    QStringList heads;
    for (const char* h : kSampleHeads) heads << h;
    ui_.sampleTable = Table(box, heads, "Образцы");
    // Everything here is measured or calculated, so nothing can be typed in.
    ui_.sampleTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(ui_.sampleTable, 1);

    QObject::connect(ui_.samples, &QPushButton::clicked, this, [this] {
        if (!samplesDialog_.Execute(this)) return;
        samplesDialog_.InitialDir =
            FileNameFromQ(QFileInfo(samplesDialog_.Files.first()).absolutePath());
        AddSamples(samplesDialog_.Files);
    });
    QObject::connect(ui_.saveSamples, &QPushButton::clicked, this, [this] {
        if (samples_.empty()) return Say({"Нечего сохранять: сначала добавьте образцы."});
        if (!csvDialog_.Execute(this)) return;
        const QString path = FileNameToQ(csvDialog_.FileName);
        Say({SaveSamples(path) ? "Результаты образцов сохранены: " + FileName(path)
                               : "Файл не сохранен: " + FileName(path)});
    });
    QObject::connect(ui_.print, &QPushButton::clicked, this, [this] { PrintReport(); });
    QObject::connect(ui_.pdf, &QPushButton::clicked, this, [this] { SaveReport(); });
    return box;
}

// The shortcuts belong to the window and work wherever the focus is inside it, except Delete,
// which is tied to the standards' table.
void SequenceWindow::CreateKeys() {
    auto key = [this](QKeySequence k, std::function<void()> f) {
        auto* s = new QShortcut(k, this);
        QObject::connect(s, &QShortcut::activated, this, f);
    };
    key(Qt::Key_F5, [this] { Measure(); });
    // Goes through the button rather than its slot, so that the key does nothing while Busy has
    // the button off.
    key(Qt::CTRL | Qt::Key_O, [this] { ui_.add->click(); });
    key(Qt::CTRL | Qt::Key_Return, [this] { ToTable(); });
    // The Enter key of the numeric pad has its own code, so both are bound.
    key(Qt::CTRL | Qt::Key_Enter, [this] { ToTable(); });
    // While work runs the first Esc stops it and the window stays; the next one closes the window.
    key(Qt::Key_Escape, [this] {
        if (ui_.work->Running())
            ui_.work->Stop();
        else
            close();
    });
    auto* del = new QShortcut(Qt::Key_Delete, ui_.standardTable);
    // Works only while the table itself has the focus. In an open cell editor Delete still erases
    // a character instead of removing the file.
    del->setContext(Qt::WidgetShortcut);
    QObject::connect(del, &QShortcut::activated, this, [this] { RemoveSelected(); });
}

void SequenceWindow::closeEvent(QCloseEvent* e) {
    // Nothing half done outlives the window's view of it.
    ui_.work->Stop();
    QWidget::closeEvent(e);
}

// ---- the standards ----

void SequenceWindow::AddStandards(const QStringList& files) {
    QStringList twice;
    for (const QString& f : files) {
        // Made absolute before the comparison, so that one file reached by a relative and by a
        // full path is found to be the same.
        const QString path = QFileInfo(f).absoluteFilePath();
        if (std::any_of(standards_.begin(), standards_.end(),
                        [&](const Entry& e) { return e.path == path; })) {
            twice << FileName(path);
            continue;
        }
        Entry e;
        e.path = path;
        double c1 = 0, c2 = 0;
        // Amounts guessed from the name are written into the cells as text, as if typed, but
        // marked as guessed: they show in italics and ToTable asks about them until they are
        // changed or confirmed.
        if (AmountsFromName(Local(path), c1, c2)) {
            e.c1 = Q(HeightText(c1, kCommaStyle));
            e.c2 = Q(HeightText(c2, kCommaStyle));
            e.guessed = true;
        }
        standards_.push_back(e);
    }
    said_.clear();
    if (!twice.isEmpty())
        said_ << "Уже в списке: " + twice.join(", ") +
                     ". Повторный ввод смеси — это другой файл с теми же C1 и C2.";
    RefreshWindows();
    // With windows chosen the new files are measured at once, and those already measured in the
    // same windows are not read again. Without windows the list is only redrawn.
    if (windows_)
        Measure();
    else
        Recalibrate();
}

// Adds the list's standards after those already entered. A list that cannot be used says its error
// and changes nothing; problems within a usable one are shown above the other messages.
void SequenceWindow::ReadStandardsList(const QString& csv) {
    const StandardsList list = ReadStandardsFile(Local(csv));
    if (!list.Ok()) return Say({Q(list.error)});
    QStringList twice;
    for (const Standard& s : list.standards) {
        const QString path = QFileInfo(QFile::decodeName(s.path.c_str())).absoluteFilePath();
        Entry e;
        e.path = path;
        // Written with a decimal comma, as text: Listed reads the amounts back from the cells'
        // texts, whether they were typed or came from a list.
        e.c1 = Q(HeightText(s.c1, kCommaStyle));
        e.c2 = Q(HeightText(s.c2, kCommaStyle));
        standards_.push_back(e);
    }
    said_.clear();
    for (const std::string& p : list.problems) said_ << Q(p);
    RefreshWindows();
    if (windows_)
        Measure();
    else
        Recalibrate();
}

// Does nothing while work runs, because its results come back by index into standards_ and a
// removed entry would shift them onto other files.
void SequenceWindow::RemoveSelected() {
    if (ui_.work->Running()) return;
    std::vector<int> rows;
    for (const QModelIndex& i : ui_.standardTable->selectionModel()->selectedRows())
        rows.push_back(i.row());
    // Sorted from the last row to the first, so that erasing one does not move those still to go:
    // of rows 2 and 5, row 5 goes first and 2 stays where it was.
    std::sort(rows.rbegin(), rows.rend());
    for (int r : rows)
        if (r >= 0 && r < static_cast<int>(standards_.size()))
            standards_.erase(standards_.begin() + r);
    said_.clear();
    Recalibrate();
}

// Takes the texts as typed, even when they are not numbers: Listed then leaves the entry out and
// ShowStandards colours the cell. The heights do not depend on the amounts, so nothing is measured
// again; the mixtures are only grouped anew.
void SequenceWindow::SetAmounts(int row, const QString& c1, const QString& c2) {
    if (row < 0 || row >= static_cast<int>(standards_.size())) return;
    Entry& e = standards_[static_cast<std::size_t>(row)];
    // Typed over or confirmed, the amounts are the user's.
    if (e.c1 != c1.trimmed() || e.c2 != c2.trimmed()) e.guessed = false;
    e.c1 = c1.trimmed();
    e.c2 = c2.trimmed();
    said_.clear();
    Recalibrate();
}

// The standards whose two amounts can both be read, for the calibration. entries[i] is the place
// in standards_ of the i-th one returned: if the second of three has no C2, entries is 0, 2 and
// the second file's name goes to missing. The names are added to missing, which is not cleared
// here.
std::vector<Standard> SequenceWindow::Listed(std::vector<int>& entries,
                                             QStringList& missing) const {
    std::vector<Standard> list;
    entries.clear();
    for (std::size_t i = 0; i < standards_.size(); ++i) {
        const Entry& e = standards_[i];
        const auto c1 = ReadBatchHeight(e.c1.toStdString()),
                   c2 = ReadBatchHeight(e.c2.toStdString());
        if (!c1 || !c2) {
            missing << FileName(e.path);
            continue;
        }
        list.push_back({Local(e.path), *c1, *c2});
        entries.push_back(static_cast<int>(i));
    }
    return list;
}

// True when the heights come from windows other than the chosen ones, or when no windows are
// chosen any more. Before the first measurement it is false, as there is nothing to be out of
// date.
bool SequenceWindow::Stale() const {
    return measured_ && (!windows_ || !SameWindows(*windows_, *measured_));
}

// The entry's row in the calibration from 0, or -1 when it has none. An entry just added lies
// beyond the end of rowOf_ until the next Recalibrate, and gives -1 too.
int SequenceWindow::RowOf(int entry) const {
    return entry >= 0 && entry < static_cast<int>(rowOf_.size())
               ? rowOf_[static_cast<std::size_t>(entry)]
               : -1;
}

// Rebuilds calibration_ and rowOf_ from the entries and redraws the table. It has to follow each
// change to the amounts, the list or the heights, since ShowStandards reads both. Nothing is
// measured here.
void SequenceWindow::Recalibrate() {
    std::vector<int> entries;
    QStringList missing;
    const std::vector<Standard> list = Listed(entries, missing);
    calibration_ = StandardsCalibration{};
    rowOf_.assign(standards_.size(), -1);
    // Rows are made only when every listed entry has heights from the current windows, so a
    // half-measured list gives none. Entries without amounts do not hold it up: they are not in
    // entries.
    const bool measured = !Stale() && std::all_of(entries.begin(), entries.end(), [this](int i) {
        return standards_[static_cast<std::size_t>(i)].measured.has_value();
    });
    if (!list.empty() && measured) {
        std::vector<MeasuredFile> files;
        // Kept in step with list: CalibrationOf takes the i-th file as measured for the i-th
        // standard.
        for (int i : entries) files.push_back(*standards_[static_cast<std::size_t>(i)].measured);
        calibration_ = CalibrationOf(list, files);
        // A row names its files by index into list, and entries leads from there to standards_.
        // With entries 0, 2 and one row of files 0 and 1, rowOf_ becomes 0, -1, 0.
        for (std::size_t r = 0; r < calibration_.rows.size(); ++r)
            for (std::size_t f : calibration_.rows[r].files)
                rowOf_[static_cast<std::size_t>(entries[f])] = static_cast<int>(r);
    } else if (!list.empty()) {
        // A list that cannot be used whatever its files give is refused already here, before the
        // user waits for a measurement.
        calibration_.refusal = ListRefusal(list);
    }
    ShowStandards();
}

QString SequenceWindow::Message() const {
    return ui_.message->text();
}

// Replaces what was said before. The lines stay above those about the present state until another
// action clears said_ or says something else.
void SequenceWindow::Say(const QStringList& lines) {
    said_ = lines;
    ShowStandards();
}

// Redraws the whole table and the message from standards_, calibration_ and rowOf_; it changes
// none of them. showing_ is set while cells are filled, to keep the itemChanged handler out.
void SequenceWindow::ShowStandards() {
    showing_ = true;
    QTableWidget* t = ui_.standardTable;
    t->setRowCount(static_cast<int>(standards_.size()));
    const bool stale = Stale();
    for (int i = 0; i < t->rowCount(); ++i) {
        const Entry& e = standards_[static_cast<std::size_t>(i)];
        const int row = RowOf(i);
        const bool measured = e.measured.has_value();
        // The number of the calibration row counted from 1; a dash when the file was measured
        // without success. The cell is empty for a file not yet measured, and for one whose
        // heights are there but which has no row, for example while its amounts are missing.
        t->setItem(i, kRow,
                   Cell(row >= 0                       ? QString::number(row + 1)
                        : measured && e.measured->Ok() ? QString()
                        : measured                     ? QString("—")
                                                       : QString()));
        auto* file = Cell(FileName(e.path));
        file->setToolTip(e.path);
        t->setItem(i, kFile, file);
        t->setItem(i, kName, Cell(measured ? Q(e.measured->sampleName) : QString()));
        for (int k = 0; k < 2; ++k) {
            auto* amount = Cell(k == 0 ? e.c1 : e.c2, true);
            if (e.guessed) {
                QFont italic = amount->font();
                italic.setItalic(true);
                amount->setFont(italic);
                amount->setToolTip("Из имени файла: проверьте");
            }
            // The same reading as in Listed, so a coloured cell is exactly what keeps the entry
            // out of the calibration.
            if (!ReadBatchHeight((k == 0 ? e.c1 : e.c2).toStdString()))
                amount->setBackground(QColor(0xFF, 0xE0, 0xE0));
            t->setItem(i, k == 0 ? kC1 : kC2, amount);
            auto* h = Cell(measured ? HeightCell(e.measured->heights, k) : QString());
            // Heights from former windows stay in sight, but in grey, until they are measured
            // again.
            if (stale) h->setForeground(QColor(0x90, 0x90, 0x90));
            t->setItem(i, k == 0 ? kH1 : kH2, h);
        }
        t->setItem(i, kSource, Cell(measured ? SourceCell(e.measured->heights) : QString()));
        QString message = measured ? Q(e.measured->heights.message) : QString();
        // Each replicate's line carries the mean of its whole mixture, put before the file's own
        // message. For a single injection the mean would only repeat the H1 and H2 cells.
        if (row >= 0 && calibration_.rows[static_cast<std::size_t>(row)].Replicates() > 1) {
            const MixtureRow& r = calibration_.rows[static_cast<std::size_t>(row)];
            message = QString("Смесь строки %1, вводов %2: H1 = %3, H2 = %4. ")
                          .arg(row + 1)
                          .arg(r.Replicates())
                          .arg(MeanCell(r, 0), MeanCell(r, 1)) +
                      message;
        }
        auto* said = Cell(message.trimmed());
        said->setToolTip(message.trimmed());
        t->setItem(i, kMessage, said);
    }
    // The last column is left out: it stretches to the table's edge.
    for (int c = 0; c + 1 < kColumns; ++c) t->resizeColumnToContents(c);
    showing_ = false;

    QStringList lines;
    std::vector<int> entries;
    QStringList missing;
    // Called for the names without amounts and for entries, which LeftOut needs; the list itself
    // is not used.
    Listed(entries, missing);
    if (!windows_)
        lines << "Окна пиков не заданы: нажмите «Окна пиков…» и задайте оба пика на одной из "
                 "хроматограмм.";
    else if (stale)
        lines << "Окна пиков изменились: высоты измерены в прежних окнах, нажмите «Измерить» (F5).";
    if (calibration_.Refused()) lines << Q(calibration_.refusal);
    if (!missing.isEmpty()) lines << "Не заданы C1 и C2: " + missing.join(", ") + ".";
    if (std::any_of(standards_.begin(), standards_.end(), [](const Entry& e) { return e.guessed; }))
        lines << "C1 и C2, выделенные курсивом, взяты из имен файлов: проверьте их.";
    LeftOut(entries, lines);
    // Sums up the calibration by its rows, numbered from 1: six mixtures read "6 смесей — строки
    // 1–6 таблицы калибровки."
    if (!calibration_.rows.empty())
        lines << QString("%1 — %2 таблицы калибровки.")
                     .arg(MixturesText(static_cast<int>(calibration_.rows.size())))
                     .arg(RowsText([this] {
                         std::vector<int> r;
                         for (std::size_t i = 0; i < calibration_.rows.size(); ++i)
                             r.push_back(static_cast<int>(i) + 1);
                         return r;
                     }()));
    // What the last action said comes first, then the state as it is now.
    ui_.message->setText((said_ + lines).join('\n'));
}

// A few files left out are named each with why; more are named on one line, with why once
// when it is the same for all (each row says its own), so that the lists stay in sight.
void SequenceWindow::LeftOut(const std::vector<int>& entries, QStringList& lines) const {
    constexpr std::size_t kNamedEach = 3;
    // Up to three notes are shown as the calibration words them. None at all adds no line.
    if (calibration_.notes.size() <= kNamedEach) {
        for (const std::string& n : calibration_.notes) lines << Q(n);
        return;
    }
    QStringList names, why;
    // For the joined line the files are found anew among the entries: those without both heights.
    // Their reasons are collected beside the names.
    for (int i : entries) {
        const Entry& e = standards_[static_cast<std::size_t>(i)];
        if (e.measured && e.measured->Ok()) continue;
        names << FileName(e.path);
        why << (e.measured ? Q(e.measured->heights.message).trimmed() : QString("не измерен."));
    }
    // Five files with the same message leave one reason, which is then written out. When several
    // remain, the line points to the message column instead.
    why.removeDuplicates();
    lines << QString("Не вошли в калибровку файлов: %1 (%2): %3")
                 .arg(names.size())
                 .arg(names.join(", "))
                 .arg(why.size() == 1 ? why.first() : "причина каждого — в столбце «Сообщение».");
}

// ---- the windows ----

void SequenceWindow::RefreshWindows() {
    // The choice lives with the owner and is asked for afresh each time, so windows_ is a copy as
    // of the last call. Without the callback there are no windows.
    windows_ = ChosenWindows ? ChosenWindows() : std::nullopt;
    ui_.windowsLabel->setText(windows_ ? WindowsText(*windows_) : QString("Окна пиков не заданы."));
}

void SequenceWindow::PickWindows() {
    if (standards_.empty()) return Say({"Сначала добавьте файлы стандартов: «Файлы…»."});
    QStringList files;
    for (const Entry& e : standards_) files << e.path;
    const QModelIndexList selected = ui_.standardTable->selectionModel()->selectedRows();
    // The table's rows stand in the order of standards_, so the selected row is also the index
    // into files. With nothing selected the first file is offered.
    if (ChooseWindows) ChooseWindows(files, selected.isEmpty() ? 0 : selected.first().row());
}

void SequenceWindow::WindowsChanged() {
    RefreshWindows();
    // Before any return below, so that the note about samples measured in former windows appears
    // at once, even while work is being stopped.
    ShowSamples();
    // The new windows are measured on every file at once: work in the old ones stops first.
    if (ui_.work->Running()) {
        // Set before Stop: OnStopped reads it to keep silent, and OnEnded to call this method
        // again once the old work is over.
        again_ = true;
        ui_.work->Stop();
        return;
    }
    // If the windows are again those of the heights, nothing is measured and the kept heights give
    // the calibration anew.
    if (windows_ && (!measured_ || Stale()) && !standards_.empty())
        Measure();
    else
        Recalibrate();
}

// Turns off what would change the lists or start other work while results are on their way. Saving
// and the report stay on, as they only read what is already there.
void SequenceWindow::Busy(bool busy) {
    for (QPushButton* b :
         {ui_.add, ui_.list, ui_.remove, ui_.windows, ui_.measure, ui_.toTable, ui_.samples})
        b->setEnabled(!busy);
}

// Measures the entries that have no heights yet and recalculates when they arrive. With no windows
// or nothing left to measure it ends at once with the state redrawn.
void SequenceWindow::Measure() {
    if (ui_.work->Running()) return;
    RefreshWindows();
    if (!windows_) return Recalibrate();
    if (standards_.empty()) return Say({"Добавьте файлы стандартов: «Файлы…»."});
    // Measured again only where the windows changed or the file is new.
    if (Stale())
        for (Entry& e : standards_) e.measured.reset();
    // Two lists in step: paths[i] is the file of standards_[which[i]], so the results find their
    // way back when only some of the entries are read.
    std::vector<std::string> paths;
    std::vector<std::size_t> which;
    for (std::size_t i = 0; i < standards_.size(); ++i)
        if (!standards_[i].measured) paths.push_back(Local(standards_[i].path)), which.push_back(i);
    // Can be set before the work starts: heights from other windows were dropped above, so those
    // still held belong to these. If the work is stopped, the files not done simply have no
    // heights.
    measured_ = windows_;
    if (paths.empty()) return Recalibrate();
    const SequenceWindows w = *windows_;
    Busy(true);
    said_.clear();
    Recalibrate();
    ui_.work->Start<std::vector<MeasuredFile>>(
        static_cast<int>(paths.size()), "Стандарты",
        [paths, w](const LongWork::Going& going) {
            // The job uses its own copies of the paths and windows, not the window's members.
            // Stopped by going, it gives an empty list rather than the files done so far.
            std::vector<MeasuredFile> out;
            for (const std::string& p : paths) {
                out.push_back(MeasureChromFile(p, w));
                if (!going(out.size())) return std::vector<MeasuredFile>{};
            }
            return out;
        },
        [this, which, w](const std::vector<MeasuredFile>& files) {
            // The list stood still while the work ran: its buttons were off.
            for (std::size_t i = 0; i < files.size() && i < which.size(); ++i)
                if (which[i] < standards_.size()) standards_[which[i]].measured = files[i];
            // The heights belong to the windows the work started with. Should windows_ differ by
            // now, Recalibrate finds them out of date and makes no rows.
            measured_ = w;
            Recalibrate();
        });
}

// ---- into the table ----

void SequenceWindow::ToTable() {
    // Passes a series of checks, each ending with a message and nothing written, then asks if
    // anything would be lost or is doubtful, and only then hands the rows to the owner.
    if (ui_.work->Running()) return Say({"Дождитесь конца измерения или нажмите «Отмена»."});
    // Both are brought up to date first, so that the checks and the rows written belong to the
    // windows chosen now.
    RefreshWindows();
    Recalibrate();
    std::vector<int> entries;
    QStringList missing;
    const std::vector<Standard> list = Listed(entries, missing);
    const QString nothing = " Ничего не записано.";
    if (standards_.empty()) return Say({"Нет ни одного стандарта: «Файлы…»." + nothing});
    // Stricter than Recalibrate, which passes over entries without amounts: the table is not
    // written while any file in the list lacks them.
    if (!missing.isEmpty())
        return Say({"Не заданы C1 и C2: " + missing.join(", ") + "." + nothing});
    if (const std::string why = ListRefusal(list); !why.empty()) return Say({Q(why)});
    const bool measured = measured_ && !Stale() &&
                          std::all_of(standards_.begin(), standards_.end(),
                                      [](const Entry& e) { return e.measured.has_value(); });
    if (!measured)
        return Say({"Высоты не измерены в окнах пиков: нажмите «Измерить» (F5)." + nothing});
    if (calibration_.rows.empty()) return Say({"Ни один файл не дал обе высоты." + nothing});

    const int n = static_cast<int>(calibration_.rows.size());
    std::vector<int> replaced, cleared, all;
    const CalibTable now = CurrentTable ? CurrentTable() : CalibTable{};
    // Filled rows of the present table are split at n, the number of mixtures. With four mixtures
    // and rows 1 to 6 filled, rows 1–4 are replaced and 5, 6 cleared. Blank rows are not
    // mentioned.
    for (std::size_t r = 0; r < now.rows.size() && r < kDataRows; ++r)
        if (!std::all_of(now.rows[r].begin(), now.rows[r].end(), Blank))
            (static_cast<int>(r) < n ? replaced : cleared).push_back(static_cast<int>(r) + 1);
    for (int r = 1; r <= n; ++r) all.push_back(r);
    QStringList guessed;
    for (int i : entries)
        if (standards_[static_cast<std::size_t>(i)].guessed)
            guessed << FileName(standards_[static_cast<std::size_t>(i)].path);
    QStringList asked;
    if (!replaced.empty()) asked << "Заменятся " + RowsText(replaced) + " таблицы.";
    if (!cleared.empty())
        asked << "Очистятся " + RowsText(cleared) +
                     ": калибровка будет только из смесей последовательности.";
    if (!guessed.isEmpty())
        asked << "C1 и C2 файлов " + guessed.join(", ") + " взяты из их имен: верны ли они?";
    // Into an empty table, with no amounts guessed from names, the rows go without a question.
    if (!asked.isEmpty()) {
        QMessageBox box(
            QMessageBox::Question, "Калибровка по хроматограммам",
            QString("Записать %1 в таблицу калибровки: %2?").arg(MixturesText(n), RowsText(all)),
            QMessageBox::NoButton, this);
        box.setInformativeText(asked.join('\n'));
        QPushButton* write = box.addButton("Записать", QMessageBox::AcceptRole);
        // Cancelling is the default, so a hasty Enter does not overwrite the table.
        box.setDefaultButton(box.addButton("Отменить", QMessageBox::RejectRole));
        box.exec();
        // Compared with the one button that agrees: closing the box in another way counts as a
        // refusal too.
        if (box.clickedButton() != write) return;
    }
    if (OnToTable) OnToTable(calibration_.Table());
    for (Entry& e : standards_) e.guessed = false;  // confirmed by the answer
    Say({"Записано в таблицу калибровки."});
    // After OnToTable, since it reads the table back from the owner and calculates the samples
    // against the rows just written.
    TableChanged();
}

// ---- the samples ----

void SequenceWindow::AddSamples(const QStringList& files) {
    // Measures the files in the windows chosen now. The result takes the place of the former
    // samples; it is not added to them.
    if (ui_.work->Running() || files.isEmpty()) return;
    RefreshWindows();
    if (!windows_) return Say({"Окна пиков не заданы: нажмите «Окна пиков…»."});
    std::vector<std::string> paths;
    for (const QString& f : files) paths.push_back(Local(QFileInfo(f).absoluteFilePath()));
    const SequenceWindows w = *windows_;
    Busy(true);
    ui_.work->Start<std::vector<MeasuredFile>>(
        static_cast<int>(paths.size()), "Образцы",
        [paths, w](const LongWork::Going& going) {
            std::vector<MeasuredFile> out;
            for (const std::string& p : paths) {
                out.push_back(MeasureChromFile(p, w));
                if (!going(out.size())) return std::vector<MeasuredFile>{};
            }
            return out;
        },
        [this, w](const std::vector<MeasuredFile>& measured) {
            sampleFiles_ = measured;
            // Kept apart from windows_, to tell later that the samples come from former windows
            // and to know the sources used when they are saved.
            samplesWindows_ = w;
            TableChanged();
        });
}

// Calculates all samples again from the heights already measured, reading no file. It must be
// called when the owner's table or method changes, or the results shown stay those of the old one.
void SequenceWindow::TableChanged() {
    samples_.clear();
    if (!sampleFiles_.empty()) {
        const FittedCalibration fitted =
            FitCalibration(CurrentTable ? CurrentTable() : CalibTable{});
        const UncertaintyModel model(fitted);
        // Without the callback the straight calculation is taken, as it is in ShowSamples and in
        // the report, so that all three agree.
        const bool straight = Straight ? Straight() : true;
        for (const MeasuredFile& f : sampleFiles_)
            samples_.push_back(CalculateFile(fitted, &model, f, straight));
    }
    ShowSamples();
}

// Draws samples_ and, under them, what they rest on: the method, and warnings when the table or
// the windows are no longer those of this sequence.
void SequenceWindow::ShowSamples() {
    QTableWidget* t = ui_.sampleTable;
    t->setRowCount(static_cast<int>(samples_.size()));
    for (int i = 0; i < t->rowCount(); ++i) {
        const SampleResult& s = samples_[static_cast<std::size_t>(i)];
        const QString cells[] = {FileName(QFile::decodeName(s.file.path.c_str())),
                                 Q(s.file.sampleName),
                                 HeightCell(s.file.heights, 0),
                                 HeightCell(s.file.heights, 1),
                                 ResultCell(s, 0),
                                 ResultCell(s, 1),
                                 Q(s.message)};
        for (int c = 0; c < static_cast<int>(std::size(cells)); ++c) {
            auto* item = Cell(cells[c]);
            // The message can be longer than its column and does not wrap, so the tooltip holds it
            // in full.
            if (c == 6) item->setToolTip(cells[c]);
            t->setItem(i, c, item);
        }
    }
    for (int c = 0; c + 1 < t->columnCount(); ++c) t->resizeColumnToContents(c);
    QStringList note;
    const CalibTable now = CurrentTable ? CurrentTable() : CalibTable{};
    if (!samples_.empty()) {
        note << QString("Рассчитаны по таблице калибровки главного окна, %1.")
                    .arg(QString(MethodName(Straight ? Straight() : true)).toLower());
        const CalibTable ours = calibration_.Table();
        // The cells are compared as text, so a number typed in another form counts as a
        // difference. With no calibration from the standards there is nothing to compare, and no
        // warning is given.
        bool same = !ours.rows.empty();
        for (std::size_t r = 0; same && r < ours.rows.size(); ++r)
            same = r < now.rows.size() && now.rows[r] == ours.rows[r];
        if (!ours.rows.empty() && !same)
            note << "Таблица не та, что дают эти стандарты: нажмите «В таблицу».";
    }
    // Samples are not measured again by themselves when the windows change; this line tells the
    // user to add them anew.
    if (!sampleFiles_.empty() && (!windows_ || !SameWindows(*windows_, samplesWindows_)))
        note << "Образцы измерены в прежних окнах пиков: добавьте их снова.";
    ui_.samplesNote->setText(note.join(' '));
}

// Writes the results as the batch calculation does. False when there are no samples or the file
// could not be saved.
bool SequenceWindow::SaveSamples(const QString& path) const {
    if (samples_.empty()) return false;
    // Extra figures are written when either window had its height from a fit, by the windows the
    // samples were measured in. The heading and every row get the same flag, or their columns
    // would not match.
    const bool figures = samplesWindows_.source[0] == HeightSource::Fit ||
                         samplesWindows_.source[1] == HeightSource::Fit;
    std::string text = ChromBatchHeading(true, figures);
    for (const SampleResult& s : samples_) text += ChromBatchRow(s, true, figures);
    return SaveFileSafely(QFile::encodeName(path).constData(), text.data(), text.size());
}

// ---- the report ----

bool SequenceWindow::MakeSequenceReport(SequenceReport& r) {
    // Fills r from the owner's table as it is now, not from calibration_, with the standards and
    // samples as the window shows them. On false the reason has already been said, and the caller
    // has nothing to print.
    const CalibTable table = CurrentTable ? CurrentTable() : CalibTable{};
    const FittedCalibration fitted = FitCalibration(table);
    const bool straight = Straight ? Straight() : true;
    r = SequenceReport{};
    // The calibration's report is attempted only after a successful fit, so the message below
    // gives the fit's own reason or, if the fit was good, a general one.
    if (!fitted.Ok() || !MakeCalibrationReport(r.calibration, fitted,
                                               DataFile ? DataFile() : QString(), straight)) {
        Say({"Отчета нет: " + Q(fitted.Ok() ? "калибровка невозможна." : fitted.message)});
        return false;
    }
    // The windows the heights were measured in, which may differ from those chosen since.
    if (measured_) r.windows = WindowsText(*measured_);
    for (std::size_t i = 0; i < standards_.size(); ++i) {
        const Entry& e = standards_[i];
        const int row = RowOf(static_cast<int>(i));
        SequenceReport::Standard s;
        s.row = row >= 0 ? QString::number(row + 1) : QString("—");
        s.file = FileName(e.path);
        s.c1 = e.c1, s.c2 = e.c2;
        if (e.measured) {
            s.h1 = HeightCell(e.measured->heights, 0);
            s.h2 = HeightCell(e.measured->heights, 1);
            s.source = SourceCell(e.measured->heights);
            s.message = Q(e.measured->heights.message);
        }
        r.standards.push_back(s);
    }
    // All notes go into the report one by one, while the window joins them into one line when
    // there are more than three.
    for (const std::string& n : calibration_.notes) r.notes << Q(n);
    for (const SampleResult& s : samples_) {
        r.samples.push_back({FileName(QFile::decodeName(s.file.path.c_str())), Q(s.file.sampleName),
                             HeightCell(s.file.heights, 0), HeightCell(s.file.heights, 1),
                             ResultCell(s, 0), ResultCell(s, 1), Q(s.message)});
        // One record serves for all samples, taken from the first with a result: they were
        // calculated with the same model and method.
        if (r.samplesBasis.isEmpty() && s.ok)
            r.samplesBasis = Q(UncertaintyRecord(s.calc.u, straight));
    }
    return true;
}

void SequenceWindow::PrintReport() {
    SequenceReport r;
    if (MakeSequenceReport(r)) PrintSequenceReportWithDialog(this, r);
}

void SequenceWindow::SaveReport() {
    SequenceReport r;
    if (!MakeSequenceReport(r)) return;
    // Any outcome other than saved or failed leaves the message as it was.
    const ReportSaved saved = SaveSequenceReportWithDialog(this, r, reportName);
    if (saved.outcome == ReportSaved::Saved)
        Say({"Отчет сохранен: " + FileName(saved.path)});
    else if (saved.outcome == ReportSaved::Failed)
        Say({"Отчет не сохранен: " + FileName(saved.path)});
}
