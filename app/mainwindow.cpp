#include "mainwindow.h"

#include <QClipboard>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>
#include <cstring>

#include "aboutbox.h"
#include "calculate.h"
#include "charts.h"
#include "datafile.h"
#include "fperror.h"
#include "gridaccess.h"
#include "gridfile.h"
#include "numbers.h"
#include "qtext.h"
#include "questionbox.h"
#include "recovery.h"
#include "shown.h"
#include "strutil.h"
#include "ukmas.h"

namespace {
const char* const kAllowedHeight = "0123456789e-+.,";
const AnsiString& Stale() {
    static const AnsiString s = "= ???";
    return s;
}

// A message as the status bar shows it: two blanks before it, in the window's encoding.
AnsiString StatusText(const std::string& utf8) {
    return utf8.empty() ? AnsiString() : Ansi("  " + utf8);
}
}  // namespace

MainWindow::MainWindow(QWidget* owner, std::string startFile)
    : TForm(owner), startFile_(std::move(startFile)) {
    // A window of fixed size: no maximise button for the window manager to offer.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    BuildLayout();
    CreateGrid();
    const std::string note = LoadStartTable();
    DiskStamp = StampOf(dataFile_.c_str());
    CreateHeightFields();
    SetTitle();
    if (!note.empty()) ui_.statusBar->SetPanelText(0, StatusText(note));
    // The table has the keyboard from the start: the row buttons act on it, and Space does
    // not run a calculation nobody asked for.
    grid_->setFocus(Qt::OtherFocusReason);
    grid_->OnCellsChanged = [this] { TableChanged(); };
    recoveryFolder_ = RecoveryFolder();
    OfferRecovery();
    for (QLineEdit* typed : {static_cast<QLineEdit*>(h1Edit_), static_cast<QLineEdit*>(h2Edit_),
                             static_cast<QLineEdit*>(grid_->Editor)})
        QObject::connect(typed, &QLineEdit::textChanged, this, [this] { KeepRecovery(); });
}

// ---- unsaved changes kept on disk ----

QString MainWindow::RecoveryFile() const {
    return RecoveryPath(recoveryFolder_, dataFile_.native());
}

void MainWindow::KeepRecovery() {
    if (recovering_ || !grid_ || !h1Edit_ || !h2Edit_) return;
    Recovery r{dataFile_.native(), TableOf(grid_), h1Edit_->Text().str(), h2Edit_->Text().str()};
    // A cell being typed counts as typed.
    if (grid_->Editor->isVisible() && grid_->Row() >= 1 && grid_->Row() <= kDataRows &&
        grid_->Col() >= 0 && grid_->Col() < 4)
        r.table.rows[static_cast<std::size_t>(grid_->Row() - 1)]
                    [static_cast<std::size_t>(grid_->Col())] = grid_->Editor->Text().str();
    WriteRecovery(RecoveryFile(), r);
}

void MainWindow::DropRecovery() {
    QFile::remove(RecoveryFile());
}

void MainWindow::OfferRecovery() {
    const QString path = RecoveryFile();
    const QDateTime written = RecoveryTime(path);
    if (!written.isValid()) return;
    const std::optional<Recovery> r = ReadRecovery(path);
    const QFileInfo data(QFile::decodeName(dataFile_.c_str()));
    // Older than the data file: that file was saved since, by this program or another.
    if (!r || (data.exists() && data.lastModified() >= written)) return DropRecovery();
    QMessageBox box(QMessageBox::Question, "Сообщение",
                    "Найдены несохраненные изменения таблицы от " +
                        written.toString("dd.MM.yyyy HH:mm:ss") + ".",
                    // Asked before the window is shown: in the middle of the screen.
                    QMessageBox::NoButton, isVisible() ? this : nullptr);
    box.setInformativeText("Программа была закрыта, не сохранив их. Восстановить их?");
    QPushButton* restore = box.addButton("Восстановить", QMessageBox::AcceptRole);
    box.addButton("Не восстанавливать", QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() != restore) return DropRecovery();
    recovering_ = true;
    PutTable(grid_, r->table, kDataRows);
    h1Edit_->SetText(AnsiString(r->h1));
    h2Edit_->SetText(AnsiString(r->h2));
    recovering_ = false;
    ui_.statusBar->SetPanelText(0, StatusText("Восстановлены несохраненные изменения."));
}

void MainWindow::CreateGrid() {
    grid_ = new TGrid1(this);
    grid_->EditAcross = 1;
    grid_->setParent(ui_.calibrationBox);
    grid_->show();
    grid_->SetColCount(4);
    grid_->SetDigitEd("dddd");
    grid_->VirCell("cccc");
    // Cell mode must be set before InitCell: only then can the user open the editor.
    grid_->SetOptions(grid_->Options() & ~goRowSelect);
    const int colors[] = {clWindow,        clActiveCaption, clBlack,    0x00A8FAFA,
                          clBlack,         0x009AE9AE,      0x00E7CFE0, kExcludedText,
                          kExcludedFon[0], kExcludedFon[1], -1};
    grid_->ColorCell(colors);
    grid_->InitCell(11);
    grid_->SetRowCount(11);
    SetAlign(grid_, alClient);
    grid_->ReGridSize("ffff");
    const char* titles[] = {"C1", "H1", "C2", "H2"};
    for (int col = 0; col < 4; ++col) grid_->Title(titles[col], col, "c4", 2);
    grid_->setAccessibleName(ToQ(Ansi("Калибровка")));
}

std::string MainWindow::LoadStartTable() {
    std::string note;  // what the status bar says of the start, UTF-8
    const SettingsRead settings = ReadSettingsFile();
    dataFile_ = settings.path;
    note = settings.note;
    bool named = settings.named;
    if (!startFile_.empty()) {  // a data file given on the command line is the current one
        dataFile_ = startFile_;
        named = true;
        note.clear();
    }
    if (!named) return note;
    try {
        const DataFileRead read = ReadDataFile(grid_, dataFile_.c_str(), false);
        if (read.kind == DataFileRead::Foreign) {
            // Not ours: the window starts empty under the default name, so that no save can
            // replace that file unasked.
            note = ForeignFileNote(DataFileShortName().c_str());
            dataFile_ = kDefaultDataFile;
        } else if (const std::string skipped = SkippedRowsNote(read); !skipped.empty()) {
            note += (note.empty() ? "" : " ") + skipped;
        }
    } catch (const Exception& e) {
        // Too big to hold: the window starts empty under the default name, so that no save
        // can replace the file that could not be read.
        dataFile_ = kDefaultDataFile;
        QTimer::singleShot(0, this, [text = e.Message] {
            if (Application) Application->ShowException(Exception(text));
        });
    }
    return note;
}

void MainWindow::CreateHeightFields() {
    // The height fields take the place and size of the hidden design-time fields.
    auto heightField = [this](TEdit* place, const char* name) {
        auto* field = new TSedit(this);
        field->setParent(ui_.heightsBox);
        field->show();
        field->setGeometry(place->geometry());
        field->SetMaxLength(20);
        field->Init(kAllowedHeight);
        field->setAccessibleName(name);
        field->OnStale = [this] { MarkResultsStale(); };
        return field;
    };
    h1Edit_ = heightField(ui_.h1Place, "H1");
    h2Edit_ = heightField(ui_.h2Place, "H2");
    setTabOrder(ui_.calculateButton, h1Edit_);
    setTabOrder(h1Edit_, h2Edit_);
}

void MainWindow::MarkResultsStale() {
    ui_.c1Result->SetCaption(Stale());
    ui_.c2Result->SetCaption(Stale());
    ShowUncertainty({});
    ForgetResult();
}

void MainWindow::ShowUncertainty(const ResultUncertainty& u, double c1, double c2) {
    // "± 0.35" beside "= 1.96"; "± ?" when the table gives none, with the reason; nothing for
    // a stale or refused result.
    const bool shown = u.known || !u.reason.empty();
    const QString how = QString::fromStdString(UncertaintyBasis(u));
    const double values[2] = {u.U1, u.U2}, of[2] = {c1, c2};
    TLabel* labels[2] = {ui_.u1Result, ui_.u2Result};
    for (int k = 0; k < 2; ++k) {
        labels[k]->SetCaption(!shown ? AnsiString("")
                                     : Ansi(PlusMinusText(u.known, values[k], of[k])));
        labels[k]->setToolTip(shown ? how : QString());
        // A screen reader hears the value with its name, as it hears "= 1.96" beside it.
        const QString name = QString("U(C%1)").arg(k + 1);
        labels[k]->setAccessibleName(shown ? name + " " + labels[k]->text() : name);
        labels[k]->setAccessibleDescription(shown ? how : QString());
    }
}

void MainWindow::ForgetResult() {
    last_.valid = false;
    RefreshPlot();
}

// ---- the calibration plot ----

void MainWindow::ShowPlot() {
    const bool opened = !plot_;
    if (opened) {
        plot_ = new PlotWindow(this);
        plot_->OnToggleRow = [this](int row) { Guarded([this, row] { ToggleExcluded(row); }); };
    }
    DrawPlot();
    plot_->show();
    // Placed once shown, when the window manager's frame around it is known.
    if (opened) plot_->PlaceBy(this);
    plot_->raise();
}

// Beside this window, inside the screen; this window moves to the screen's edge when the two
// do not fit side by side, and the chromatogram window narrows to the room left.
void MainWindow::PlaceChromatogramWindow() {
    PlaceWindowBeside(chrom_, this, chrom_->minimumSizeHint().width());
}

void MainWindow::DrawPlot() {
    const CalibTable table = TableOf(grid_);
    const FittedCalibration fitted = FitCalibration(table);
    plot_->Show(BuildPlotData(table, fitted, straight_, last_.Sample()));
    plot_->ShowCheck(CheckCalibration(table, fitted, straight_));
}

// ---- chromatograms ----

void MainWindow::OpenChromatograms() {
    if (!chromDialog_.Execute(this)) return;
    chromDialog_.InitialDir = FileNameFromQ(QFileInfo(chromDialog_.Files.first()).absolutePath());
    ShowChromatograms(chromDialog_.Files);
}

void MainWindow::TakeChromHeights(const QString& h1, const QString& h2) {
    // Where they came from, and a fitted height's uncertainty, for U and the report.
    chromOrigin_ = {h1, h2, chrom_ ? chrom_->Origin() : QString()};
    if (chrom_)
        for (int k = 0; k < 2; ++k)
            if (const PeakHeight& h = chrom_->Model().Heights().h[k]; h.source == HeightSource::Fit)
                (k ? chromOrigin_.u2 : chromOrigin_.u1) = h.u;
    h1Edit_->SetText(FromQ(h1));
    h2Edit_->SetText(FromQ(h2));
    Guarded([this] { Calculate(); });
}

void MainWindow::ShowChromatograms(const QStringList& files) {
    // The windows are remembered for this calibration: its data file's full path.
    const QString key = DataFilePath();
    if (chrom_ && chrom_->property("calibration").toString() != key)
        chrom_->close(), chrom_ = nullptr;
    const bool opened = !chrom_;
    if (opened) {
        chrom_ = new ChromWindow(this, key);
        chrom_->setAttribute(Qt::WA_DeleteOnClose);
        chrom_->setProperty("calibration", key);
        chrom_->OnToCalculation = [this](const QString& h1, const QString& h2) {
            TakeChromHeights(h1, h2);
        };
        chrom_->OnToCalibrationRow = [this](const QString& h1, const QString& h2) {
            const int row = grid_->Row();
            // Heights already in the row are a calibration's; there is no undo, so ask first.
            auto cell = [this, row](int col) {
                char text[600] = "";  // a cell's text, without the blanks of a cleared one
                grid_->GetCell(col, row, text);
                std::string s = text;
                s.erase(0, s.find_first_not_of(' '));
                s.erase(s.find_last_not_of(' ') + 1);
                return s;
            };
            const std::string old1 = cell(1), old2 = cell(3);
            if (!old1.empty() || !old2.empty()) {
                // A box that grows with the heights: the program's own two-line box clips long
                // ones.
                QMessageBox box(
                    QMessageBox::Question, "Сообщение",
                    QString("В строке %1 уже есть высоты %2 и %3.")
                        .arg(row)
                        .arg(ToQ(AnsiString(old1.c_str())), ToQ(AnsiString(old2.c_str()))),
                    QMessageBox::NoButton, this);
                box.setInformativeText(
                    QString("Заменить их высотами %1 и %2 из хроматограммы?").arg(h1, h2));
                QPushButton* replace = box.addButton("Заменить", QMessageBox::AcceptRole);
                box.setDefaultButton(box.addButton("Отменить", QMessageBox::RejectRole));
                box.exec();
                if (box.clickedButton() != replace) return;
            }
            grid_->PutCell(1, row, FromQ(h1).c_str());
            grid_->PutCell(3, row, FromQ(h2).c_str());
            AccessibleCellsChanged(grid_, -1, -1);
            TableChanged();
            ui_.statusBar->SetPanelText(
                0, StatusText("Высоты записаны в строку " + std::to_string(row) + " таблицы."));
            // The next mixture's chromatogram goes into the next row.
            if (row < kDataRows) grid_->SetRow(row + 1);
        };
    }
    chrom_->Open(files);
    chrom_->show();
    if (opened) PlaceChromatogramWindow();
    chrom_->raise();
}

// ---- the report ----

bool MainWindow::CurrentReport(ReportData& r, const char* before) {
    if (last_.valid &&
        MakeReport(r, TableOf(grid_), last_.fitted, DataFilePath(), last_.h1, last_.h2, straight_,
                   last_.c1, last_.c2, last_.status, reportSample_, 1,
                   chromOrigin_.Holds(last_.h1, last_.h2)
                       ? std::array<double, 2>{chromOrigin_.u1, chromOrigin_.u2}
                       : std::array<double, 2>{0, 0})) {
        if (last_.h1 == chromOrigin_.h1 && last_.h2 == chromOrigin_.h2)
            r.heightsFrom = chromOrigin_.text;
        return true;
    }
    ui_.statusBar->SetPanelText(0, StatusText(before));
    return false;
}
void MainWindow::ReportClick() {
    ReportData r;
    if (!CurrentReport(r)) return;
    // The report dialog: the sample's name for the page, then print or save.
    QDialog dialog(this);
    dialog.setWindowTitle("Отчет о расчете");
    auto* layout = new QVBoxLayout(&dialog);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(reportSample_, &dialog);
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
    if (dialog.exec() != QDialog::Accepted) return;
    reportSample_ = name->text().trimmed();
    if (chosen == print) PrintReport();
    if (chosen == pdf) SaveReport();
}

void MainWindow::PrintReport() {
    ReportData r;
    if (!CurrentReport(r)) return;
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    QPainter p(&printer);
    PaintReport(p, QRectF(0, 0, printer.width(), printer.height()), r,
                [&printer] { return printer.newPage(); });
}

void MainWindow::SaveReport() {
    ReportData r;
    if (!CurrentReport(r)) return;
    const QString path =
        reportFileDialog_
            ? reportFileDialog_()
            : QFileDialog::getSaveFileName(this, "Сохранить отчет",
                                           ProposedReportName(DataFilePath(), QDate::currentDate()),
                                           "PDF (*.pdf)");
    if (path.isEmpty()) return;
    if (!SaveReportPdf(r, path))
        MessQuery(Ansi("Файл не сохранен:|") + FromQ(QFileInfo(path).fileName()), Ansi("Сообщение"),
                  "OK");
}

void MainWindow::CopyResult() {
    ReportData r;
    if (!CurrentReport(r, "Нечего копировать: нажмите «Расчет».")) return;
    QGuiApplication::clipboard()->setText(ResultLine(r));
    ui_.statusBar->SetPanelText(0, StatusText("Результат скопирован"));
}

void MainWindow::TableChanged() {
    ForgetResult();  // the labels stand, as the table's edits leave them
    KeepRecovery();
}

void MainWindow::RefreshPlot() {
    if (!plot_ || !plot_->isVisible() || plotPending_) return;
    plotPending_ = true;
    QTimer::singleShot(0, this, [this] {
        plotPending_ = false;
        if (plot_ && grid_) DrawPlot();
    });
}

MainWindow::~MainWindow() {
    // Controls still standing go with the window.
    grid_ = nullptr;
    h1Edit_ = h2Edit_ = nullptr;
}

namespace {
// The tool bar, left to right: the specified buttons with their hints as they stand, then
// the program's own. A screen reader also hears each one's key.
struct ToolButton {
    TSpeedButton* MainWindow::Parts::*button;
    QPixmap (*picture)();
    const char* hint;
    const char* name;  // the accessible name, when the hint is more than a name
    QKeyCombination key;
    const char* keyText;
    void (MainWindow::*handler)();
};
const ToolButton kButtons[] = {
    {&MainWindow::Parts::insertRowButton, InsertRowPicture, "Вставить строку", nullptr,
     Qt::CTRL | Qt::Key_Insert, "Ctrl+Insert", &MainWindow::InsertRow},
    {&MainWindow::Parts::deleteRowButton, DeleteRowPicture, "Удалить строку", nullptr,
     Qt::CTRL | Qt::Key_Delete, "Ctrl+Delete", &MainWindow::DeleteRow},
    {&MainWindow::Parts::clearTableButton, ClearAllPicture, "Очистить все", nullptr,
     Qt::CTRL | Qt::SHIFT | Qt::Key_Delete, "Ctrl+Shift+Delete", &MainWindow::ClearTable},
    {&MainWindow::Parts::plotButton, PlotPicture, "График калибровки (F4)", nullptr,
     QKeyCombination(Qt::Key_F4), nullptr, &MainWindow::ShowPlot},
    {&MainWindow::Parts::reportButton, ReportPicture, "Отчет (Ctrl+P — печать)", nullptr,
     QKeyCombination(), nullptr, &MainWindow::ReportClick},
    {&MainWindow::Parts::excludeButton, ExcludeRowPicture, "Исключить строку (Ctrl+E)",
     "Исключить строку", Qt::CTRL | Qt::Key_E, "Ctrl+E", &MainWindow::ExcludeCurrentRow},
    {&MainWindow::Parts::chromButton, ChromatogramPicture, "Хроматограмма (Ctrl+H)",
     "Хроматограмма", Qt::CTRL | Qt::Key_H, "Ctrl+H", &MainWindow::OpenChromatograms},
};
}  // namespace

void MainWindow::BuildLayout() {
    SetClientSize(334, 295);
    SetBorder(bsSingle, biSystemMenu | biMinimize);
    SetColor(clBtnFace);
    SetCaption(Ansi("Вирдан"));
    CreateToolBar();
    CreateFields();
    CreateMenu();
    CreateDialogs();
    CreateKeys();
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnClose = [this](TCloseAction& action) { FormClose(action); };
}

void MainWindow::CreateToolBar() {
    ui_.toolBar = new TToolBar(Client(), 334, 29);
    ui_.toolBarGap = new TPanel(ui_.toolBar, 0, 2, 12, 22);
    ui_.toolBarGap->BevelOuter = bvNone;
    int left = 12;
    for (const ToolButton& b : kButtons) {
        TSpeedButton* button = ui_.*b.button = new TSpeedButton(ui_.toolBar, left, 2, 23, 22);
        left += 23;
        button->SetGlyph(b.picture());
        button->SetHint(Ansi(b.hint));
        if (b.name) button->setAccessibleName(b.name);
        if (b.keyText) button->setAccessibleDescription(b.keyText);
        const auto handler = b.handler;
        button->OnClick = [this, handler] { (this->*handler)(); };
    }
}

void MainWindow::CreateFields() {
    QWidget* c = Client();
    ui_.calibrationBox = new TGroupBox(c, 0, 29, 334, 118, Ansi("Калибровка"));
    ui_.heightsBox = new TGroupBox(c, 0, 147, 334, 129, "");
    ui_.h1Label = new TLabel(ui_.heightsBox, 16, 45, "H1");
    ui_.h2Label = new TLabel(ui_.heightsBox, 16, 85, "H2");
    ui_.c1Result = new TLabel(ui_.heightsBox, 136, 45, Stale());
    ui_.c2Result = new TLabel(ui_.heightsBox, 136, 85, Stale());
    // Beyond the specified window: each result's expanded uncertainty beside it.
    ui_.u1Result = new TLabel(ui_.heightsBox, 188, 45, "");
    ui_.u2Result = new TLabel(ui_.heightsBox, 188, 85, "");
    ui_.u1Result->setAccessibleName("U(C1)");
    ui_.u2Result->setAccessibleName("U(C2)");
    ui_.calculateButton = new TButton(ui_.heightsBox, 240, 56, 65, 25, Ansi("Расчет"));
    ui_.calculateButton->OnClick = [this] { Calculate(); };
    ui_.h1Place = new TEdit(ui_.heightsBox);
    ui_.h1Place->setGeometry(40, 40, 89, 21);
    ui_.h1Place->hide();
    ui_.h2Place = new TEdit(ui_.heightsBox);
    ui_.h2Place->setGeometry(40, 80, 89, 21);
    ui_.h2Place->hide();
    ui_.statusBar = new TStatusBar(c, 0, 276, 334, 19);
}

void MainWindow::CreateMenu() {
    ui_.menu.AddSubmenu(&ui_.fileMenu,
                        {&ui_.loadItem, &ui_.saveItem, &ui_.fileSeparator, &ui_.exitItem});
    ui_.straightItem.SetChecked(true);
    ui_.brokenItem.SetChecked(false);
    ui_.menu.AddSubmenu(&ui_.methodMenu, {&ui_.straightItem, &ui_.brokenItem, &ui_.methodSeparator,
                                          &ui_.adviceItem});
    ui_.menu.AddAction(&ui_.aboutItem);
    SetMenu(&ui_.menu);
    ui_.loadItem.OnClick = [this] { LoadData(); };
    ui_.saveItem.OnClick = [this] { SaveDataUnderName(); };
    ui_.exitItem.OnClick = [this] { Quit(); };
    ui_.straightItem.OnClick = [this] { ChooseStraightLine(); };
    ui_.brokenItem.OnClick = [this] { ChooseBrokenLine(); };
    ui_.adviceItem.OnClick = [this] { ShowAdvice(); };
    ui_.aboutItem.OnClick = [this] { ShowAbout(); };
}

void MainWindow::CreateDialogs() {
    for (TFileDialog* d :
         {static_cast<TFileDialog*>(&openDialog_), static_cast<TFileDialog*>(&ui_.saveDialog)}) {
        d->DefaultExt = "dbp";
        d->InitialDir = ".";
    }
    openDialog_.Filter = Ansi("Данные программы (*.dbp)|*.dbp|Все файлы (*.*)|*.*");
    chromDialog_.Filter = Ansi("Хроматограммы AIA (*.cdf)|*.cdf;*.CDF|Все файлы (*.*)|*.*");
    chromDialog_.InitialDir = ".";
    chromDialog_.MultiSelect = true;
    ui_.saveDialog.Filter = Ansi("Данные программы (*.dbp)|*.dbp");
}

void MainWindow::CreateKeys() {
    // Every command from the keyboard. The menu items show theirs; the tool-bar buttons and
    // «Расчет» have keys of their own.
    ui_.loadItem.Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    ui_.saveItem.Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    ui_.exitItem.Action()->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    auto key = [this](QKeySequence k, std::function<void()> f) {
        auto* shortcut = new QShortcut(k, this);
        QObject::connect(shortcut, &QShortcut::activated, this, [f] { Guarded(f); });
    };
    for (const ToolButton& b : kButtons) {
        if (b.key == QKeyCombination()) continue;
        const auto handler = b.handler;
        key(b.key, [this, handler] { (this->*handler)(); });
    }
    key(Qt::Key_F9, [this] { ui_.calculateButton->click(); });
    key(Qt::CTRL | Qt::Key_P, [this] { PrintReport(); });
    key(Qt::CTRL | Qt::Key_C, [this] { CopyResult(); });
    key(Qt::Key_F10, [this] {
        ui_.menu.Bar()->setActiveAction(ui_.fileMenu.Action());  // the first menu opens
    });
}

AnsiString MainWindow::DataFileShortName() const {
    return ShortName(AnsiString(dataFile_.c_str()));
}

QString MainWindow::DataFilePath() const {
    return QFileInfo(FileNameToQ(AnsiString(dataFile_.c_str()))).absoluteFilePath();
}

void MainWindow::SetTitle() {
    QString title = ToQ(Ansi("Вирдан"));
    const AnsiString name = DataFileShortName();
    if (name.Length()) title += ToQ(Ansi(" - ")) + FileNameToQ(name);
    setWindowTitle(title);
}

// ---- calculation and method ----

void MainWindow::Calculate() {
    FittedCalibration fitted = FitCalibration(TableOf(grid_));
    const CalcOutcome r =
        ::Calculate(fitted, h1Edit_->Text().c_str(), h2Edit_->Text().c_str(), straight_);
    ui_.statusBar->SetPanelText(0, StatusText(r.ok ? r.note : r.refusal));
    if (!r.ok) return ShowUncertainty({});
    // Fitted heights bring their own uncertainty into U, as long as the fields hold them.
    ResultUncertainty u = UncertaintyModel(fitted).Of(straight_, r.c1, r.c2);
    const QString h1 = ToQ(h1Edit_->Text()).trimmed(), h2 = ToQ(h2Edit_->Text()).trimmed();
    if (chromOrigin_.Holds(h1, h2)) {
        u = WithHeightUncertainty(u, fitted, straight_, TypedHeight(h1Edit_->Text().c_str()),
                                  TypedHeight(h2Edit_->Text().c_str()), chromOrigin_.u1,
                                  chromOrigin_.u2);
        if (u.heights)
            ui_.statusBar->SetPanelText(
                0, StatusText(r.note + (r.note.empty() ? "" : " ") + kWithHeightsNote));
    }
    ShowUncertainty(u, r.c1, r.c2);
    ui_.c1Result->SetCaption(AnsiString("= ") + ResultText(r.c1));
    ui_.c2Result->SetCaption(AnsiString("= ") + ResultText(r.c2));
    last_ = {true,
             r.c1,
             r.c2,
             ToQ(h1Edit_->Text()).trimmed(),
             ToQ(h2Edit_->Text()).trimmed(),
             QString::fromStdString(r.note),
             std::move(fitted)};
    RefreshPlot();
}

void MainWindow::SetMethod(bool straight) {
    straight_ = straight;
    (straight ? ui_.straightItem : ui_.brokenItem).SetChecked(true);
    (straight ? ui_.brokenItem : ui_.straightItem).SetChecked(false);
    MarkResultsStale();
}

void MainWindow::ChooseStraightLine() {
    SetMethod(true);
    Calculate();
}

void MainWindow::ChooseBrokenLine() {
    SetMethod(false);
    Calculate();
}

void MainWindow::ShowAdvice() {
    const FittedCalibration fitted = FitCalibration(TableOf(grid_));
    if (fitted.status == CalibStatus::Arithmetic) throw EMathError(AnsiString(fitted.message));
    if (!fitted.Ok()) {
        MessQuery(Ansi("Ошибка калибровки !"), "", "Ok");
        return;
    }
    const double e = std::max(fitted.maxDev[0], fitted.maxDev[1]);
    // The whole number is shown, however long: a cut one would mislead.
    AnsiString text =
        Ansi("Режим расчета 'Прямая линия' даст| ошибку в ") + DeviationText(e, '.', 4) + "%.";
    const int answer = MessQuery(text, Ansi("Совет"), Ansi("Прямая|Ломаная"));
    if (answer == 0) return;
    SetMethod(answer == 1);
    Calculate();
}

// ---- rows ----

void MainWindow::ExcludeCurrentRow() {
    ToggleExcluded(grid_->Row());
}

void MainWindow::ToggleExcluded(int row) {
    const bool out = !grid_->Excluded(row);
    std::string said;
    if (!grid_->SetExcluded(row, out)) {
        said = "Строка " + std::to_string(row) +
               " не заполнена: исключить из расчета можно только полную строку.";
    } else {
        said = "Строка " + std::to_string(row) +
               (out ? " исключена из расчета." : " возвращена в расчет.");
        TableChanged();
    }
    ui_.statusBar->SetPanelText(0, StatusText(said));
}

void MainWindow::DeleteRow() {
    if (grid_->HasFocus == 0) return;
    const int top = grid_->TopRow(), row = grid_->Row();
    grid_->DelLine(row);
    grid_->InsLine(grid_->RowCount());
    grid_->SetTopRow(top);
    grid_->SetRow(row);
}

void MainWindow::InsertRow() {
    if (grid_->HasFocus == 0) return;
    if (RowComplete(grid_->RowCells(kDataRows))) return;
    grid_->Closed = 1;
    grid_->DelLine(10);
    grid_->InsLine(grid_->Row());
    grid_->Closed = 0;
    grid_->AutoPut();
}

void MainWindow::ClearTable() {
    if (MessQuery(Ansi("Очистить всю таблицу ?"), Ansi("Сообщение"), Ansi("OK|Отменить")) == 2)
        return;
    grid_->ClearAll();
    h1Edit_->SetText("");
    h2Edit_->SetText("");
    ui_.statusBar->SetPanelText(0, "");
}

// ---- files ----

void MainWindow::LoadData() {
    openDialog_.FileName = DataFileShortName();
    if (!openDialog_.Execute(this)) return;
    // The table goes only once a file is chosen and its text is in memory: a cancelled
    // load, or a file too big to hold, keeps the table and its name.
    const AnsiString chosen = openDialog_.FileName;
    const DataFileRead read = ReadDataFile(grid_, chosen.c_str(), true, [&] {
        DropRecovery();
        grid_->ClearAll();
        dataFile_ = chosen.c_str();
        SetTitle();
    });
    if (read.kind == DataFileRead::Foreign) {
        MessQuery(Ansi("Это не файл данных программы,|он не загружен: ") +
                      FromQ(FileNameToQ(ShortName(chosen))),
                  Ansi("Сообщение"), "OK");
        return;
    }
    DiskStamp = StampOf(dataFile_.c_str());
    DropRecovery();  // the table is the file's
    ui_.statusBar->SetPanelText(0, StatusText(SkippedRowsNote(read)));
}

namespace {
enum class OnDisk { Replace, AnotherName, Cancel };

// Another program wrote the data file since this window read or wrote it: the user decides.
OnDisk AskChangedOnDisk(QWidget* parent, const QString& name) {
    QMessageBox box(
        QMessageBox::Warning, "Сообщение",
        "Файл " + name + " изменен другой программой после того, как его открыли здесь.",
        QMessageBox::NoButton, parent);
    box.setInformativeText(
        "Заменить его таблицей из этого окна? Изменения другой программы "
        "будут потеряны.");
    QPushButton* replace = box.addButton("Заменить", QMessageBox::DestructiveRole);
    QPushButton* another = box.addButton("Сохранить под другим именем…", QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton("Отменить", QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() == replace) return OnDisk::Replace;
    return box.clickedButton() == another ? OnDisk::AnotherName : OnDisk::Cancel;
}
}  // namespace

bool MainWindow::SaveData() {
    if (ChangedSince(DiskStamp, dataFile_.c_str())) {
        const OnDisk answer = AskChangedOnDisk(this, FileNameToQ(DataFileShortName()));
        if (answer == OnDisk::AnotherName) return SaveDataAs();
        if (answer == OnDisk::Cancel) {
            ui_.statusBar->SetPanelText(
                0, StatusText("Таблица не сохранена: файл изменен другой программой."));
            return false;
        }
    }
    if (WriteDataFile(grid_, dataFile_.c_str())) {
        DiskStamp = StampOf(dataFile_.c_str());
        DropRecovery();
        return true;
    }
    AnsiString name = FromQ(FileNameToQ(DataFileShortName()));
    MessQuery(Ansi("Файл не сохранен:|") + name, Ansi("Сообщение"), "OK");
    return false;
}

bool MainWindow::SaveDataAs() {
    ui_.saveDialog.FileName = DataFileShortName();
    if (!ui_.saveDialog.Execute(this)) return false;
    const QString before = RecoveryFile();
    dataFile_ = ui_.saveDialog.FileName.c_str();
    SetTitle();
    if (!SaveData()) return false;
    QFile::remove(before);  // the changes are in the file of the new name
    return true;
}

void MainWindow::SaveDataUnderName() {
    SaveDataAs();
}

void MainWindow::Quit() {
    Close();
}

void MainWindow::ShowAbout() {
    (new AboutBox(nullptr))->ShowModal();  // it frees itself when closed
}

void MainWindow::FormCloseQuery(bool& canClose) {
    saveAnswer_ = MessQuery(Ansi("Сохранить результаты ?"), Ansi("Сообщение"), Ansi("Да|Нет"));
    if (saveAnswer_ == 0) canClose = false;
}

void MainWindow::FormClose(TCloseAction& action) {
    // A table that could not be written keeps the window open: nothing is lost.
    if (saveAnswer_ == 1 && !SaveData()) {
        action = caNone;
        return;
    }
    WriteSettings(dataFile_);
    DropRecovery();  // a clean exit: what was not saved, the user chose not to save
    if (plot_) plot_->close();
    delete grid_;
    grid_ = nullptr;
    delete h1Edit_;
    h1Edit_ = nullptr;
    delete h2Edit_;
    h2Edit_ = nullptr;
}
