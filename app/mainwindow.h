// The main window: the calibration table, the two height fields with their results, the
// "Расчет" button, the row commands on the tool bar, the status bar and the menu. It wires the
// widgets to the table open (OpenTable), the calculation, the plot, the chromatograms and the
// report; what each of those does is theirs.
#pragma once

#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "chromwindow.h"
#include "dialogs.h"
#include "filterededit.h"
#include "forms.h"
#include "grid.h"
#include "opentable.h"
#include "plotwindow.h"
#include "report.h"
#include "sequencewindow.h"
#include "shown.h"
#include "stdctrls.h"
#include "uncertainty.h"

class MainWindow : public TForm {
  public:
    // startFile: a data file named on the command line, the current one instead of the one
    // the settings file names. recoveryFolder: where unsaved changes are kept (empty: the
    // user's state folder).
    explicit MainWindow(QWidget* owner, std::string startFile = {}, QString recoveryFolder = {});
    ~MainWindow() override;

    // The calibration table and the two height fields; null once the window has closed.
    TCalibGrid* Grid() const { return grid_; }
    THeightEdit* H1Edit() const { return h1Edit_; }
    THeightEdit* H2Edit() const { return h2Edit_; }
    // Stands in for the report's save dialog in tests: the name it returns is taken.
    std::function<QString()>& ReportDialogHook() { return reportFileDialog_; }
    // The table open: its data file, changed flag and recovery file.
    const OpenTable& Table() const { return table_; }
    const std::filesystem::path& DataFile() const { return table_.Path(); }

    // The calculation and the method
    void Calculate();
    void ChooseStraightLine();
    void ChooseBrokenLine();
    void ShowAdvice();  // method advice
    // File, table and exit commands
    void LoadData();
    void SaveDataUnderName();  // «Сохранить» and «Сохранить как…»: a name, then the table
    void NewTable();  // «Новая таблица»
    void Quit();
    void ShowAbout();
    void DeleteRow();
    void InsertRow();
    void ClearTable();
    void FormCloseQuery(bool& canClose);
    void FormClose(TCloseAction& action);

    // The calibration plot.
    void ShowPlot();
    PlotWindow* Plot() const { return plot_; }  // null while none is open
    // Toggles the row's mark; the status bar says what was done, or why nothing was.
    void ToggleExcluded(int row);
    void ExcludeCurrentRow();
    // Heights from chromatogram files (Ctrl+H), in a window of their own.
    void OpenChromatograms();
    void ShowChromatograms(const QStringList& files);
    ChromWindow* Chrom() const { return chrom_; }  // null while none is open
    // «Калибровка по хроматограммам» (Ctrl+Shift+H): the standards of a sequence into the
    // table, then its samples.
    void ShowSequence();
    SequenceWindow* Sequence() const { return sequence_; }  // null until first opened
    // The last calculation while its labels stand, for the plot, the report and the
    // clipboard: the calculation as worked out (heights, results, U), the heights as the
    // fields showed them, the status text without its blanks, the calibration it was
    // calculated with, and where the heights came from when a chromatogram gave both.
    struct LastResult {
        bool valid = false;
        Calculation calc;
        QString h1, h2, status;
        FittedCalibration fitted;
        QString origin;
        double C1() const { return calc.result.c1; }
        double C2() const { return calc.result.c2; }
        PlotSample Sample() const { return {valid, C1(), C2()}; }
    };
    const LastResult& Last() const { return last_; }
    // The sample's name on the report, as last typed.
    const QString& ReportSample() const { return reportSample_; }
    // False before a result, and the status bar says `before` (UTF-8).
    bool CurrentReport(ReportData& r,
                       const char* before = "Отчет будет после расчета: нажмите «Расчет».");
    void ReportClick();
    void PrintReport();
    void SaveReport();
    void CopyResult();

    // What is typed and not saved, kept on disk as it is typed; offered back at the next
    // start, dropped by a save or a clean exit.
    QString RecoveryFile() const { return table_.RecoveryFile(); }
    void DropRecovery() { table_.DropRecovery(); }

    // The widgets, menu items and dialogs a test clicks or reads.
    struct Parts {
        TToolBar* toolBar = nullptr;
        TPanel* toolBarGap = nullptr;  // the blank before the first button
        // The row commands, then the plot, the report, leaving a row out (Ctrl+E), the
        // chromatograms (Ctrl+H) and the calibration from a sequence of them (Ctrl+Shift+H).
        TSpeedButton *insertRowButton = nullptr, *deleteRowButton = nullptr,
                     *clearTableButton = nullptr, *plotButton = nullptr, *reportButton = nullptr,
                     *excludeButton = nullptr, *chromButton = nullptr, *sequenceButton = nullptr;
        TGroupBox *calibrationBox = nullptr, *heightsBox = nullptr;
        TLabel *h1Label = nullptr, *h2Label = nullptr, *c1Result = nullptr, *c2Result = nullptr;
        // Each result's expanded uncertainty.
        TLabel *u1Result = nullptr, *u2Result = nullptr;
        TButton* calculateButton = nullptr;
        // Where the height fields stand: hidden, they lend the fields their places.
        TEdit *h1Place = nullptr, *h2Place = nullptr;
        TStatusBar* statusBar = nullptr;
        // The menu: «Файл» with its items and a line before «Выход», «Метод расчета» with the
        // two methods and a line before «Совет», and «О программе». «Файл» ends, after a
        // line, with «Сохранить как…» and «Новая таблица».
        TMainMenu menu;
        TMenuItem fileMenu{Ansi("Файл")}, loadItem{Ansi("Загрузить")}, saveItem{Ansi("Сохранить")},
            fileSeparator{"-"}, exitItem{Ansi("Выход")}, documentSeparator{"-"},
            saveAsItem{Ansi("Сохранить как…")}, newItem{Ansi("Новая таблица")};
        TMenuItem methodMenu{Ansi("Метод расчета")}, straightItem{Ansi(MethodName(true))},
            brokenItem{Ansi(MethodName(false))}, methodSeparator{"-"}, adviceItem{Ansi("Совет")};
        TMenuItem aboutItem{Ansi("О программе")};
        TSaveDialog saveDialog;
    };
    const Parts& Ui() const { return ui_; }

  protected:
    void resizeEvent(QResizeEvent* e) override;

  private:
    // The window, built in steps: the tool bar, the height fields and results, the menu, the
    // file dialogs and every command's key; then the grid and the fields themselves.
    void BuildLayout();
    // The window may grow from the size it opens at: the table takes the room, the heights and
    // the status bar stay under it.
    void LayOut();
    void CreateToolBar();
    void CreateFields();
    void CreateMenu();
    void CreateDialogs();
    void CreateKeys();
    void CreateGrid();
    void CreateHeightFields();
    // The current data file into the grid at the start; a note for the user.
    std::string LoadStartTable();

    void SetTitle();
    // Checks one method item, clears the other, marks the results stale.
    void SetMethod(bool straight);
    void DrawPlot();  // the plot and its check from the table as it is
    // The labels say "= ???" and the last result is forgotten: the heights, the method or
    // the table changed.
    void MarkResultsStale();
    void ForgetResult();
    // The grid's table-changed notice (a cell, a row command, a row left out, a clear, a load,
    // a restore, heights put in a row): the table read once, the result forgotten, the plot
    // drawn again, the table marked changed and its recovery file written.
    void TableChanged();
    void ReadTable();    // the grid's cells, and the calibration fitted from them
    void RefreshPlot();  // redraws the plot, once, when the event loop comes round
    void ShowUncertainty(const ResultUncertainty& u, double c1 = 0, double c2 = 0);
    void Say(const std::string& utf8);  // the status bar's message
    static const AnsiString& Stale();   // a result label's text while it stands for nothing
    static constexpr int kClientWidth = 334, kStatusTop = 276, kStatusHeight = 19;

    // The heights from a chromatogram into the fields, as values, and calculated.
    void TakeChromHeights(const ChromModel::Sent& heights);
    void PutChromHeightsInRow(int row, const ChromModel::Sent& heights);
    // A sequence's rows into the table from row 1 on, the rest cleared.
    void PutSequenceRows(const CalibTable& rows);
    // The windows and sources the chromatogram window holds, or those remembered for this
    // table; nothing while either window is unset.
    std::optional<SequenceWindows> ChosenWindows() const;
    // The heights a calculation is given: a field that still shows a chromatogram's value
    // gives that value, the others what is typed.
    SampleHeights HeightsGiven() const;
    void FieldEdited(int k);  // a field's text changed: a value it no longer shows is dropped

    // The table as typed: the grid's cells with the cell being edited.
    CalibTable TableAsTyped() const;
    void KeepRecovery();
    // At the start: unsaved changes newer than their data files are offered back.
    void OfferRecoveries();
    // The file's rows into the grid; false when it is not a data file (the user is told) or
    // the load was given up before the table changed.
    bool ReadIntoGrid(const std::filesystem::path& path);
    void Restore(const OpenTable::Found& found);
    // Offers unsaved changes found for the table just opened: restored, or gone when declined.
    void OfferKept(const std::optional<OpenTable::Found>& found);
    // Before a changed table goes: asks, and saves when told to; false to stop.
    bool MaybeSaveTable();
    bool SaveData();    // writes the table; tells the user when the file could not be written
    bool SaveDataAs();  // asks for a name first; false when none was given or the save failed

    Parts ui_;
    TOpenDialog openDialog_, chromDialog_;
    QPointer<PlotWindow> plot_;
    QPointer<ChromWindow> chrom_;
    QPointer<SequenceWindow> sequence_;
    LastResult last_;
    QString reportSample_;
    OpenTable table_;
    // The table as the grid held it at its last change, and the calibration fitted from it:
    // what the calculation, the advice and the plot are given.
    CalibTable cells_;
    FittedCalibration fitted_;
    // The chromatogram's heights the fields show, with where they came from; a field edited
    // by hand drops its own.
    std::array<std::optional<HeightValue>, 2> sent_;
    QString sentOrigin_;
    TCalibGrid* grid_ = nullptr;
    THeightEdit *h1Edit_ = nullptr, *h2Edit_ = nullptr;
    int saveAnswer_ = 0;  // the answer to «Сохранить результаты ?» on closing
    std::string startFile_;  // the data file named on the command line, if any
    std::function<QString()> reportFileDialog_;
    bool straight_ = true;  // the method: the straight line, else the broken one; the menu shows it
    bool plotPending_ = false;
};

// Tool-bar pictures, drawn here: two bars and an arrow, a cross, a blue and a black cross.
QPixmap InsertRowPicture();
QPixmap DeleteRowPicture();
QPixmap PlotPicture();
QPixmap ReportPicture();
QPixmap ClearAllPicture();
QPixmap ExcludeRowPicture();
QPixmap ChromatogramPicture();
QPixmap SequencePicture();
