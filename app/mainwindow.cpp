#include "mainwindow.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

#include "aboutbox.h"
#include "asks.h"
#include "calculate.h"
#include "charts.h"
#include "datafile.h"
#include "fperror.h"
#include "gridaccess.h"
#include "gridfile.h"
#include "qtext.h"
#include "questionbox.h"
#include "qutf8.h"
#include "recovery.h"
#include "reportdialog.h"
#include "shown.h"
#include "strutil.h"

namespace {

// The window's numbers: its results, their U, the status bar's and the height fields'.
constexpr NumberStyle kWindowStyle = kPointStyle;
// What the record keeps (the report, the clipboard) and a table cell stores: decimal commas.
constexpr NumberStyle kRecordStyle = kCommaStyle;

// A height as the window's fields show it, and as a table cell stores it.
AnsiString FieldText(const HeightValue& v) {
    return FromQ(Q(HeightText(v.height, kWindowStyle)));
}
AnsiString CellText(const HeightValue& v) {
    return FromQ(Q(HeightText(v.height, kRecordStyle)));
}

// Holds back the recovery file while the table is being put in place, on every way out.
class Holding {
  public:
    explicit Holding(OpenTable& t) : t_(t) { t_.Hold(true); }
    ~Holding() { t_.Hold(false); }

  private:
    OpenTable& t_;
};
}  // namespace

MainWindow::MainWindow(QWidget* owner, std::string startFile, QString recoveryFolder)
    : TForm(owner),
      table_(recoveryFolder.isEmpty() ? RecoveryFolder() : std::move(recoveryFolder)),
      startFile_(std::move(startFile)) {
    // A window of fixed size: no maximise button for the window manager to offer.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    BuildLayout();
    CreateGrid();
    const std::string note = LoadStartTable();
    CreateHeightFields();
    SetTitle();
    if (!note.empty()) Say(note);
    // The table has the keyboard from the start: the row buttons act on it, and Space does
    // not run a calculation nobody asked for.
    grid_->setFocus(Qt::OtherFocusReason);
    ReadTable();
    grid_->OnCellsChanged = [this] { TableChanged(); };
    OfferRecoveries();
    for (int k = 0; k < 2; ++k)
        QObject::connect(k ? h2Edit_ : h1Edit_, &QLineEdit::textChanged, this, [this, k] {
            FieldEdited(k);
            KeepRecovery();
        });
    QObject::connect(grid_->Editor, &QLineEdit::textChanged, this, [this] { KeepRecovery(); });
}

MainWindow::~MainWindow() {
    // Controls still standing go with the window; their text-changed connections to it live
    // until then, and a cell being typed tells this window nothing more.
    if (grid_) {
        grid_->OnCellsChanged = nullptr;
        grid_->Editor->OnLeave = nullptr;
    }
    grid_ = nullptr;
    h1Edit_ = h2Edit_ = nullptr;
}

const AnsiString& MainWindow::Stale() {
    static const AnsiString s = "= ???";
    return s;
}

void MainWindow::Say(const std::string& utf8) {
    ui_.statusBar->SetPanelText(0, Ansi(StatusText(utf8)));
    // A message longer than the bar gets the lines it needs: the window grows below the bar
    // for it, and shrinks back by as much with a short one.
    const int height = ui_.statusBar->WholeHeight(4);
    const int grow = height - ui_.statusBar->height();
    if (grow == 0) return;
    ui_.statusBar->SetHeight(height);
    const int target = this->height() + grow;
    setMinimumHeight(minimumHeight() + grow);
    resize(width(), target);
    LayOut();
}

std::string MainWindow::LoadStartTable() {
    const SettingsRead settings = ReadSettingsFile();
    std::filesystem::path file = settings.path;
    std::string note = settings.note;  // what the status bar says of the start, UTF-8
    bool named = settings.named;
    if (!startFile_.empty()) {  // a data file given on the command line is the current one
        file = startFile_;
        named = true;
        note.clear();
    }
    if (named) {
        try {
            const DataFileRead read = ReadDataFile(grid_, file.c_str(), false);
            if (read.kind == DataFileRead::Foreign) {
                // Not ours: the window starts empty under the default name, so that no save
                // can replace that file unasked.
                note = ForeignFileNote(ShortName(AnsiString(file.c_str())).c_str());
                file = kDefaultDataFile;
            } else if (const std::string skipped = SkippedRowsNote(read); !skipped.empty()) {
                note += (note.empty() ? "" : " ") + skipped;
            }
        } catch (const Exception& e) {
            // Too big to hold: the window starts empty under the default name, so that no
            // save can replace the file that could not be read.
            file = kDefaultDataFile;
            QTimer::singleShot(0, this, [text = e.Message] {
                if (Application) Application->ShowException(Exception(text));
            });
        }
    }
    table_.StartWith(file, settings.path);
    return note;
}

void MainWindow::SetMethod(bool straight) {
    straight_ = straight;
    (straight ? ui_.straightItem : ui_.brokenItem).SetChecked(true);
    (straight ? ui_.brokenItem : ui_.straightItem).SetChecked(false);
    MarkResultsStale();
    if (sequence_) sequence_->TableChanged();  // its samples follow the method
}

void MainWindow::SetTitle() {
    setWindowTitle(table_.Title());
}

// ---- unsaved changes kept on disk ----

CalibTable MainWindow::TableAsTyped() const {
    CalibTable t = cells_;
    // A cell being typed counts as typed.
    const TCellEditor* e = grid_->Editor;
    if (e->Editing() && e->EditRow() >= 1 && e->EditRow() <= kDataRows && e->EditCol() >= 0 &&
        e->EditCol() < 4)
        t.rows[static_cast<std::size_t>(e->EditRow() - 1)][static_cast<std::size_t>(e->EditCol())] =
            grid_->EditorTextAsStored();
    return t;
}

void MainWindow::KeepRecovery() {
    if (!grid_ || !h1Edit_ || !h2Edit_) return;
    table_.KeepRecovery(TableAsTyped(), h1Edit_->Text().str(), h2Edit_->Text().str());
}

void MainWindow::OfferRecoveries() {
    for (const OpenTable::Found& found : table_.FoundAtStart()) {
        if (!AskRestore(this, found)) {
            QFile::remove(found.recoveryFile);
            continue;
        }
        // One table is open at a time: the others wait until their files are opened.
        return Restore(found);
    }
}

void MainWindow::Restore(const OpenTable::Found& found) {
    {
        const Holding hold(table_);
        const NoticesHeld notices(grid_);
        if (found.file != table_.Path()) {
            grid_->ClearAll();
            // The file the changes belong to is the current one now; the table it was is left
            // as it is on disk, with its own recovery file.
            table_.SetCurrentFile(found.file, true);
            SetTitle();
        }
        PutTable(grid_, found.recovery.table, kDataRows);
        h1Edit_->SetText(AnsiString(found.recovery.h1));
        h2Edit_->SetText(AnsiString(found.recovery.h2));
    }
    table_.SetModified(true);
    MarkResultsStale();
    Say(table_.Untitled() ? std::string("Восстановлены несохраненные изменения новой таблицы.")
                          : "Восстановлены несохраненные изменения таблицы " +
                                table_.DisplayName().toStdString() + ".");
}

// ---- calculation and method ----

SampleHeights MainWindow::HeightsGiven() const {
    SampleHeights given;
    const THeightEdit* fields[2] = {h1Edit_, h2Edit_};
    for (int k = 0; k < 2; ++k) {
        if (sent_[k]) {
            given.h[k] = sent_[k]->Written();
            given.u[k] = sent_[k]->u;
        } else {
            given.h[k] = TypedHeight(fields[k]->Text().c_str());
        }
    }
    return given;
}

void MainWindow::FieldEdited(int k) {
    const THeightEdit* field = k ? h2Edit_ : h1Edit_;
    // The value stands for the field only while the field shows it.
    if (field && sent_[k] && field->Text().str() != FieldText(*sent_[k]).str()) sent_[k].reset();
}

void MainWindow::Calculate() {
    grid_->EndEdit();  // a cell being typed counts, as it would once Enter had stored it
    FittedCalibration fitted = fitted_;
    // The calibration's arithmetic fault ends the command with the platform's exception.
    if (fitted.status == CalibStatus::Arithmetic) throw EMathError(AnsiString(fitted.message));
    std::optional<UncertaintyModel> model;
    if (fitted.Ok()) model.emplace(fitted);
    Calculation c = CalculateSample(fitted, model ? &*model : nullptr, HeightsGiven(), straight_);
    const CalcOutcome& r = c.result;
    std::string said = r.ok ? r.Note(kWindowStyle) : r.refusal;
    auto add = [&said](const std::string& more) {
        if (!more.empty()) said += (said.empty() ? "" : " ") + more;
    };
    // Fitted heights bring their own uncertainty into U.
    if (r.ok && c.u.heights) add(kWithHeightsNote);
    // What of a typed height was not read is said, not dropped without a word.
    const THeightEdit* fields[2] = {h1Edit_, h2Edit_};
    for (int k = 0; k < 2; ++k)
        if (!sent_[k]) add(TypedHeightNote(k, fields[k]->Text().c_str(), kWindowStyle));
    Say(said);
    if (!r.ok) return ShowUncertainty({});
    ShowUncertainty(c.u, r.c1, r.c2);
    ui_.c1Result->SetCaption(AnsiString("= ") + ResultText(r.c1, kWindowStyle));
    ui_.c2Result->SetCaption(AnsiString("= ") + ResultText(r.c2, kWindowStyle));
    last_.valid = true;
    last_.status = Q(r.Note(kRecordStyle));
    last_.calc = std::move(c);
    last_.h1 = ToQ(h1Edit_->Text()).trimmed();
    last_.h2 = ToQ(h2Edit_->Text()).trimmed();
    last_.fitted = std::move(fitted);
    last_.origin = sent_[0] && sent_[1] ? sentOrigin_ : QString();
    RefreshPlot();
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
    const FittedCalibration& fitted = fitted_;
    if (fitted.status == CalibStatus::Arithmetic) throw EMathError(AnsiString(fitted.message));
    if (!fitted.Ok()) {
        AskQuestion(Ansi("Ошибка калибровки !"), "", "Ok");
        return;
    }
    const double e = std::max(fitted.maxDev[0], fitted.maxDev[1]);
    // The whole number is shown, however long: a cut one would mislead.
    AnsiString text = Ansi("Режим расчета 'Прямая линия' даст| ошибку в ") +
                      DeviationText(e, kWindowStyle, 4) + "%.";
    const int answer = AskQuestion(text, Ansi("Совет"), Ansi("Прямая|Ломаная"));
    if (answer == 0) return;
    SetMethod(answer == 1);
    Calculate();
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
                                     : Ansi(PlusMinusText(u.known, values[k], of[k], kPointStyle)));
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

// ---- rows ----

void MainWindow::ExcludeCurrentRow() {
    ToggleExcluded(grid_->Row());
}

void MainWindow::ToggleExcluded(int row) {
    grid_->EndEdit();
    const bool out = !grid_->Excluded(row);
    std::string said;
    if (!grid_->SetExcluded(row, out)) {
        said = "Строка " + std::to_string(row) +
               " не заполнена: исключить из расчета можно только полную строку.";
    } else {
        said = "Строка " + std::to_string(row) +
               (out ? " исключена из расчета." : " возвращена в расчет.");
    }
    Say(said);
}

void MainWindow::DeleteRow() {
    if (grid_->HasFocus == 0) return;
    const int top = grid_->TopRow(), row = grid_->Row();
    const NoticesHeld held(grid_);
    grid_->DelLine(row);
    grid_->InsLine(grid_->RowCount());
    grid_->SetTopRow(top);
    grid_->SetRow(row);
}

void MainWindow::InsertRow() {
    if (grid_->HasFocus == 0) return;
    if (RowComplete(grid_->RowCells(kDataRows))) return;
    const NoticesHeld held(grid_);
    grid_->Closed = 1;
    grid_->DelLine(10);
    grid_->InsLine(grid_->Row());
    grid_->Closed = 0;
    grid_->AutoPut();
}

void MainWindow::ClearTable() {
    grid_->EndEdit();
    if (AskQuestion(Ansi("Очистить всю таблицу ?"), Ansi("Сообщение"), Ansi("OK|Отменить")) == 2)
        return;
    grid_->ClearAll();
    h1Edit_->SetText("");
    h2Edit_->SetText("");
    Say("");
}

void MainWindow::ReadTable() {
    cells_ = TableOf(grid_);
    fitted_ = FitCalibration(cells_);
}

void MainWindow::TableChanged() {
    ReadTable();
    ForgetResult();  // the labels stand, as the table's edits leave them; the plot is drawn again
    table_.SetModified();
    KeepRecovery();
    if (sequence_) sequence_->TableChanged();  // its samples follow the table
}

// ---- files ----

bool MainWindow::ReadIntoGrid(const std::filesystem::path& path) {
    std::optional<OpenTable::Found> pending;
    DataFileRead read;
    {
        const Holding hold(table_);
        const NoticesHeld notices(grid_);  // one change: the old table cleared, the new one put
        // The table goes only once the file's text is in memory and known to be a table: a
        // file too big to hold, or one that is not a data file, keeps the table and its name.
        read = ReadDataFile(grid_, path.c_str(), true, [&] {
            table_.DropRecovery();  // the table that goes was saved, or its changes dropped
            grid_->ClearAll();
            table_.SetCurrentFile(path);
            pending = table_.FoundFor(path);
        });
    }
    if (read.kind == DataFileRead::Foreign) {
        AskQuestion(Ansi("Это не файл данных программы,|он не загружен: ") +
                        FromQ(FileNameToQ(ShortName(AnsiString(path.c_str())))),
                    Ansi("Сообщение"), "OK");
        return false;
    }
    table_.SetModified(false);
    SetTitle();
    MarkResultsStale();  // the old table's results are not this one's
    Say(SkippedRowsNote(read));
    OfferKept(pending);
    return true;
}

void MainWindow::OfferKept(const std::optional<OpenTable::Found>& found) {
    // Changes never saved are offered, not dropped: gone only when declined.
    if (!found) return;
    if (AskRestore(this, *found))
        Restore(*found);
    else
        QFile::remove(found->recoveryFile);
}

bool MainWindow::MaybeSaveTable() {
    grid_->EndEdit();  // a cell being typed is a change too
    return table_.MaybeSave([this](const QString& q) { return AskSaveChanges(this, q); },
                            [this] { return table_.Untitled() ? SaveDataAs() : SaveData(); });
}

void MainWindow::LoadData() {
    if (!MaybeSaveTable()) return;
    openDialog_.FileName = table_.ShortName();
    if (!openDialog_.Execute(this)) return;
    ReadIntoGrid(openDialog_.FileName.c_str());
}

void MainWindow::NewTable() {
    if (!MaybeSaveTable()) return;
    std::optional<OpenTable::Found> pending;
    {
        const Holding hold(table_);
        table_.DropRecovery();
        grid_->ClearAll();
        table_.SetCurrentFile({});
        // A new table typed here before and never saved waits, as a file's changes do.
        pending = table_.FoundFor({});
    }
    table_.SetModified(false);
    SetTitle();
    MarkResultsStale();
    Say("");
    OfferKept(pending);
}

bool MainWindow::SaveData() {
    grid_->EndEdit();
    if (table_.ChangedOnDisk()) {
        const OnDisk answer = AskChangedOnDisk(this, table_.DisplayName());
        if (answer == OnDisk::AnotherName) return SaveDataAs();
        if (answer == OnDisk::Cancel) {
            Say("Таблица не сохранена: файл изменен другой программой.");
            return false;
        }
    }
    if (WriteDataTable(TableAsTyped(), table_.Path().c_str())) {
        table_.Saved();
        return true;
    }
    AskQuestion(Ansi("Файл не сохранен:|") + FromQ(table_.DisplayName()), Ansi("Сообщение"), "OK");
    return false;
}

bool MainWindow::SaveDataAs() {
    ui_.saveDialog.FileName = table_.ShortName();
    if (!ui_.saveDialog.Execute(this)) return false;
    const QString before = table_.RecoveryFile(), calibration = table_.FullPath();
    const bool changed = table_.Modified();
    table_.SetCurrentFile(ui_.saveDialog.FileName.c_str(), true);
    SetTitle();
    // The same table under a new name: its chromatograms' windows go with it.
    ChromModel::CarryWindows(calibration, table_.FullPath());
    if (chrom_) chrom_->SetCalibration(table_.FullPath());
    if (!SaveData()) {
        // Not written: the changes are still unsaved, now under the name chosen.
        table_.SetModified(changed);
        KeepRecovery();
        return false;
    }
    if (before != table_.RecoveryFile()) QFile::remove(before);  // the changes are in the file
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
    if (grid_) grid_->EndEdit();
    saveAnswer_ = AskQuestion(Ansi("Сохранить результаты ?"), Ansi("Сообщение"), Ansi("Да|Нет"));
    if (saveAnswer_ == 0) canClose = false;
}

void MainWindow::FormClose(TCloseAction& action) {
    // A table that could not be written keeps the window open: nothing is lost.
    if (saveAnswer_ == 1 && !(table_.Untitled() ? SaveDataAs() : SaveData())) {
        action = caNone;
        return;
    }
    WriteSettings(table_.Path());
    DropRecovery();  // a clean exit: what was not saved, the user chose not to save
    if (plot_) plot_->close();
    delete grid_;
    grid_ = nullptr;
    delete h1Edit_;
    h1Edit_ = nullptr;
    delete h2Edit_;
    h2Edit_ = nullptr;
}

// ---- the calibration plot ----

void MainWindow::ShowPlot() {
    if (!plot_) {
        plot_ = new PlotWindow(this);
        plot_->OnToggleRow = [this](int row) { Guarded([this, row] { ToggleExcluded(row); }); };
    }
    DrawPlot();
    // Placed beside this window and the chromatogram window; shown again, it keeps its place
    // unless that now covers one of them.
    if (!plot_->isVisible()) plot_->ShowBy(this);
    plot_->raise();
}

void MainWindow::DrawPlot() {
    plot_->Show(BuildPlotData(fitted_, straight_, last_.Sample()));
    plot_->ShowCheck(CheckCalibration(fitted_, straight_));
}

void MainWindow::RefreshPlot() {
    if (!plot_ || !plot_->isVisible() || plotPending_) return;
    plotPending_ = true;
    QTimer::singleShot(0, this, [this] {
        plotPending_ = false;
        if (plot_ && grid_) DrawPlot();
    });
}

// ---- chromatograms ----

void MainWindow::OpenChromatograms() {
    if (!chromDialog_.Execute(this)) return;
    chromDialog_.InitialDir = FileNameFromQ(QFileInfo(chromDialog_.Files.first()).absolutePath());
    ShowChromatograms(chromDialog_.Files);
}

void MainWindow::TakeChromHeights(const ChromModel::Sent& heights) {
    THeightEdit* fields[2] = {h1Edit_, h2Edit_};
    for (int k = 0; k < 2; ++k) {
        fields[k]->SetText(FieldText(heights.h[k]));
        sent_[k] = heights.h[k];
    }
    sentOrigin_ = heights.origin;
    Guarded([this] { Calculate(); });
}

void MainWindow::PutChromHeightsInRow(int row, const ChromModel::Sent& heights) {
    grid_->EndEdit();
    grid_->PutCell(1, row, CellText(heights.h[0]).c_str());
    grid_->PutCell(3, row, CellText(heights.h[1]).c_str());
    grid_->CellsChanged(row, -1);
    Say("Высоты записаны в строку " + std::to_string(row) + " таблицы.");
    // The next mixture's chromatogram goes into the next row.
    if (row < kDataRows) grid_->SetRow(row + 1);
}

void MainWindow::ShowChromatograms(const QStringList& files) {
    // The windows are remembered for this calibration: its data file's full path.
    const QString key = table_.FullPath();
    if (chrom_ && chrom_->Calibration() != key) chrom_->close(), chrom_ = nullptr;
    const bool opened = !chrom_;
    if (opened) {
        chrom_ = new ChromWindow(this, key);
        chrom_->setAttribute(Qt::WA_DeleteOnClose);
        chrom_->OnToCalculation = [this](const ChromModel::Sent& s) { TakeChromHeights(s); };
        chrom_->CurrentCalibrationRow = [this] {
            const int row = grid_->Row();
            return ChromWindow::CalibrationRow{row, grid_->AccessibleText(1, row),
                                               grid_->AccessibleText(3, row)};
        };
        chrom_->OnToCalibrationRow = [this](int row, const ChromModel::Sent& s) {
            PutChromHeightsInRow(row, s);
        };
        chrom_->OnWindowsChanged = [this] {
            if (sequence_) sequence_->WindowsChanged();
        };
    }
    chrom_->Open(files);
    // Beside this window and the plot, narrowed to its least width where the screen asks it.
    if (opened)
        ShowWindowBeside(chrom_, this, chrom_->minimumSizeHint().width());
    else
        chrom_->show();
    chrom_->raise();
}

// ---- a calibration from a sequence of chromatograms ----

std::optional<SequenceWindows> MainWindow::ChosenWindows() const {
    // The chromatogram window's, as the user sees them; with none open, those it would
    // open with for this table.
    const bool open = chrom_ && chrom_->Calibration() == table_.FullPath();
    const ChromModel remembered(table_.FullPath());
    const ChromModel& m = open ? chrom_->Model() : remembered;
    if (!m.HasWindow(0) || !m.HasWindow(1)) return std::nullopt;
    SequenceWindows w;
    for (int k = 0; k < 2; ++k) w.w[k] = m.Window(k), w.source[k] = m.Source(k);
    w.signalWithoutTable = true;  // as the chromatogram window measures each run
    // A run of several detector channels: every file in the channel the window shows.
    if (open && m.Read().ok && m.Read().channels.size() > 1) w.channel = m.Read().channel;
    return w;
}

void MainWindow::ShowSequence() {
    const bool opened = !sequence_;
    if (opened) {
        sequence_ = new SequenceWindow(this);
        sequence_->ChosenWindows = [this] { return ChosenWindows(); };
        sequence_->ChooseWindows = [this](const QStringList& files, int index) {
            ShowChromatograms(files);
            if (chrom_) chrom_->ShowFile(index);
        };
        sequence_->CurrentTable = [this] { return cells_; };
        sequence_->Straight = [this] { return straight_; };
        sequence_->DataFile = [this] { return table_.FullPath(); };
        sequence_->OnToTable = [this](const CalibTable& rows) { PutSequenceRows(rows); };
        sequence_->WindowsChanged();
    }
    // Its tables scroll: it may be narrowed to stand beside the main window. Shown again, it
    // keeps its place.
    if (!sequence_->isVisible()) ShowWindowBeside(sequence_, this, 720);
    sequence_->raise();
    sequence_->activateWindow();
}

void MainWindow::PutSequenceRows(const CalibTable& rows) {
    // The rows after the sequence's are emptied as a new table has them, so that the file
    // saved is the one the command line writes from the same standards.
    CalibTable whole = rows;
    whole.rows.resize(kDataRows);
    whole.excluded.assign(kDataRows, false);
    {
        // One notice, once the windows are kept too.
        const NoticesHeld held(grid_);
        PutTable(grid_, whole, kDataRows);
        // Heights sent to the table make the windows they were measured in the table's.
        if (chrom_ && chrom_->Calibration() == table_.FullPath()) chrom_->Model().Keep();
    }
    grid_->AutoPut();
    Say("Калибровка по хроматограммам: смеси записаны в таблицу, строк " +
        std::to_string(rows.rows.size()) + ".");
}

// ---- the report ----

bool MainWindow::CurrentReport(ReportData& r, const char* before) {
    if (last_.valid && MakeReport(r, last_.fitted, table_.FullPath(), last_.calc, last_.h1,
                                  last_.h2, straight_, last_.status, reportSample_)) {
        r.heightsFrom = last_.origin;
        return true;
    }
    Say(before);
    return false;
}

void MainWindow::ReportClick() {
    ReportData r;
    if (!CurrentReport(r)) return;
    const ReportChoice chosen = AskReport(this, reportSample_);
    if (chosen.action == ReportChoice::Cancel) return;
    reportSample_ = chosen.sample;
    if (chosen.action == ReportChoice::Print) PrintReport();
    if (chosen.action == ReportChoice::Pdf) SaveReport();
}

void MainWindow::PrintReport() {
    ReportData r;
    if (CurrentReport(r)) PrintReportWithDialog(this, r);
}

void MainWindow::SaveReport() {
    ReportData r;
    if (!CurrentReport(r)) return;
    const ReportSaved saved = SaveReportWithDialog(this, r, reportFileDialog_);
    if (saved.outcome == ReportSaved::Failed)
        AskQuestion(Ansi("Файл не сохранен:|") + FromQ(QFileInfo(saved.path).fileName()),
                    Ansi("Сообщение"), "OK");
}

void MainWindow::CopyResult() {
    ReportData r;
    if (!CurrentReport(r, "Нечего копировать: нажмите «Расчет».")) return;
    QGuiApplication::clipboard()->setText(ResultLine(r));
    Say("Результат скопирован");
}
