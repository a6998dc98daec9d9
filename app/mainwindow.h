// The main window: the calibration table, the two height fields with their results, the
// "Расчет" button, the row commands on the tool bar, the status bar and the menu.
#pragma once

#include <QPointer>
#include <filesystem>
#include <memory>
#include <string>

#include "chromwindow.h"
#include "dialogs.h"
#include "filestamp.h"
#include "forms.h"
#include "grid.h"
#include "plotwindow.h"
#include "report.h"
#include "shown.h"
#include "someedit.h"
#include "stdctrls.h"
#include "uncertainty.h"

class MainWindow : public TForm {
  public:
    // startFile: a data file named on the command line, the current one instead of the one
    // the settings file names.
    explicit MainWindow(QWidget* owner, std::string startFile = {});
    ~MainWindow() override;

    // The calibration table and the two height fields; null once the window has closed.
    TGrid1* Grid() const { return grid_; }
    TSedit* H1Edit() const { return h1Edit_; }
    TSedit* H2Edit() const { return h2Edit_; }
    // Stands in for the report's save dialog in tests: the name it returns is taken.
    std::function<QString()>& ReportDialogHook() { return reportFileDialog_; }
    // The current data file: the one the table was read from or is saved to.
    const std::filesystem::path& DataFile() const { return dataFile_; }

    // The calculation and the method
    void Calculate();
    void ChooseStraightLine();
    void ChooseBrokenLine();
    void ShowAdvice();  // method advice
    // File, table and exit commands
    void LoadData();
    void SaveDataUnderName();
    void Quit();
    void ShowAbout();
    void DeleteRow();
    void InsertRow();
    void ClearTable();
    void FormCloseQuery(bool& canClose);
    void FormClose(TCloseAction& action);

    // Beyond the specified tool bar: the calibration plot.
    void ShowPlot();
    PlotWindow* Plot() const { return plot_; }  // null while none is open
    // Toggles the row's mark; the status bar says what was done, or why nothing was.
    void ToggleExcluded(int row);
    void ExcludeCurrentRow();
    // Heights from chromatogram files (Ctrl+H), in a window of their own.
    void OpenChromatograms();
    void ShowChromatograms(const QStringList& files);
    ChromWindow* Chrom() const { return chrom_; }  // null while none is open
    // The last calculation while its labels stand, for the plot, the report and the
    // clipboard.
    struct LastResult {
        bool valid = false;
        double c1 = 0, c2 = 0;
        QString h1, h2, status;    // as typed, and the status text without its blanks
        FittedCalibration fitted;  // the calibration it was calculated with
        PlotSample Sample() const { return {valid, c1, c2}; }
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
    QString RecoveryFile() const;
    void DropRecovery();

    // The widgets, menu items and dialogs a test clicks or reads.
    struct Parts {
        TToolBar* toolBar = nullptr;
        TPanel* toolBarGap = nullptr;  // the blank before the first button
        // The specified buttons, then the program's own: the plot, the report, leaving a
        // row out (Ctrl+E) and the chromatograms (Ctrl+H).
        TSpeedButton *insertRowButton = nullptr, *deleteRowButton = nullptr,
                     *clearTableButton = nullptr, *plotButton = nullptr, *reportButton = nullptr,
                     *excludeButton = nullptr, *chromButton = nullptr;
        TGroupBox *calibrationBox = nullptr, *heightsBox = nullptr;
        TLabel *h1Label = nullptr, *h2Label = nullptr, *c1Result = nullptr, *c2Result = nullptr;
        // The results' expanded uncertainties, beyond the specified window.
        TLabel *u1Result = nullptr, *u2Result = nullptr;
        TButton* calculateButton = nullptr;
        // Where the height fields stand: hidden, they lend the fields their places.
        TEdit *h1Place = nullptr, *h2Place = nullptr;
        TStatusBar* statusBar = nullptr;
        // The menu: «Файл» with its items and a line before «Выход», «Метод расчета» with the
        // two methods and a line before «Совет», and «О программе».
        TMainMenu menu;
        TMenuItem fileMenu{Ansi("Файл")}, loadItem{Ansi("Загрузить")}, saveItem{Ansi("Сохранить")},
            fileSeparator{"-"}, exitItem{Ansi("Выход")};
        TMenuItem methodMenu{Ansi("Метод расчета")}, straightItem{Ansi(MethodName(true))},
            brokenItem{Ansi(MethodName(false))}, methodSeparator{"-"}, adviceItem{Ansi("Совет")};
        TMenuItem aboutItem{Ansi("О программе")};
        TSaveDialog saveDialog;
    };
    const Parts& Ui() const { return ui_; }

  private:
    Parts ui_;
    TOpenDialog openDialog_, chromDialog_;
    QPointer<PlotWindow> plot_;
    QPointer<ChromWindow> chrom_;
    LastResult last_;
    QString reportSample_;
    // Where the heights sent from a chromatogram came from; it stands for them while the
    // fields still hold them.
    struct HeightsOrigin {
        QString h1, h2, text;
        double u1 = 0, u2 = 0;  // fitted heights' standard uncertainties; 0 when not fitted
        // The fields' texts are still the heights sent.
        bool Holds(const QString& a, const QString& b) const { return a == h1 && b == h2; }
    } chromOrigin_;

    // The data file's own name, as the title and the dialogs give it, and its full path as the
    // chromatogram window and the report name it.
    AnsiString DataFileShortName() const;
    QString DataFilePath() const;
    void SetTitle();  // "Вирдан - " and the data file's name, or "Вирдан"
    // Checks one method item, clears the other, marks the results stale.
    void SetMethod(bool straight);
    void DrawPlot();  // the plot and its check from the table as it is
    // «В расчет»: the heights into the fields, with where they came from, and calculated.
    void TakeChromHeights(const QString& h1, const QString& h2);
    void PlaceChromatogramWindow();
    // The labels say "= ???" and the last result is forgotten: the heights or the method
    // changed.
    void MarkResultsStale();
    void TableChanged();  // a cell, a row command, a clear or a load changed the table
    void RefreshPlot();   // redraws the plot, once, when the event loop comes round
    void ShowUncertainty(const ResultUncertainty& u, double c1 = 0, double c2 = 0);
    void KeepRecovery();
    // At the start: unsaved changes newer than the data file are offered back.
    void OfferRecovery();
    TGrid1* grid_ = nullptr;
    TSedit *h1Edit_ = nullptr, *h2Edit_ = nullptr;
    int saveAnswer_ = 0;  // the answer to «Сохранить результаты ?» on closing
    std::string startFile_;  // the data file named on the command line, if any
    std::filesystem::path dataFile_;
    std::function<QString()> reportFileDialog_;
    bool straight_ = true;  // the method: the straight line, else the broken one; the menu shows it
    bool plotPending_ = false;
    bool recovering_ = false;  // the table is being put back: no recovery is written meanwhile
    QString recoveryFolder_;
    void BuildLayout();
    // Its steps: the tool bar, the height fields and results, the menu, the file dialogs and
    // every command's key.
    void CreateToolBar();
    void CreateFields();
    void CreateMenu();
    void CreateDialogs();
    void CreateKeys();
    void CreateGrid();
    std::string LoadStartTable();  // the current data file into the grid; a note for the user
    void CreateHeightFields();
    void ForgetResult();
    bool SaveData();    // writes the table; tells the user when the file could not be written
    bool SaveDataAs();  // asks for a name first; false when none was given or the save failed
    // The data file as this window last read or wrote it: a save that would replace what
    // another program wrote since asks first.
    FileStamp DiskStamp;
};

// Tool-bar pictures, drawn here: two bars and an arrow, a cross, a blue and a black cross.
QPixmap InsertRowPicture();
QPixmap DeleteRowPicture();
QPixmap PlotPicture();
QPixmap ReportPicture();
QPixmap ClearAllPicture();
QPixmap ExcludeRowPicture();
QPixmap ChromatogramPicture();
