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
#include "someedit.h"
#include "stdctrls.h"
#include "uncertainty.h"

class TForm1 : public TForm {
  public:
    // startFile: a data file named on the command line, the current one instead of the one
    // the settings file names.
    explicit TForm1(QWidget* owner, std::string startFile = {});
    ~TForm1() override;

    // The calibration table and the two height fields; null once the window has closed.
    TGrid1* Grid() const { return grid_; }
    TSedit* H1Edit() const { return h1Edit_; }
    TSedit* H2Edit() const { return h2Edit_; }
    // Stands in for the report's save dialog in tests: the name it returns is taken.
    std::function<QString()>& ReportDialogHook() { return reportFileDialog_; }
    // The current data file: the one the table was read from or is saved to.
    const std::filesystem::path& DataFile() const { return dataFile_; }

    // The calculation and the method
    void calculate();
    void chooseStraightLine();
    void chooseBrokenLine();
    void showAdvice();  // method advice
    // File, table and exit commands
    void loadData();
    void saveDataUnderName();
    void quit();
    void showAbout();
    void deleteRow();
    void insertRow();
    void clearTable();
    void FormCloseQuery(bool& canClose);
    void FormClose(TCloseAction& action);

    void SetTitle();  // "Вирдан - " and the data file's name, or "Вирдан"
    // Checks one method item, clears the other, marks the results stale.
    void SetMethod(bool straight);

    TToolBar* ToolBar1;
    TPanel* Panel2;
    TSpeedButton* DeleteRowButton;
    TSpeedButton* InsertRowButton;
    TSpeedButton* ClearTableButton;
    // Beyond the specified tool bar: the calibration plot.
    TSpeedButton* PlotButton;
    QPointer<PlotWindow> Plot;
    void ShowPlot();
    void DrawPlot();  // the plot and its check from the table as it is
    // Beyond it too: the report of the last calculation, and its result as a spreadsheet row.
    TSpeedButton* ReportButton;
    // And: leaving the current row out of the calculation, or taking it back (Ctrl+E).
    TSpeedButton* ExcludeButton;
    // Toggles the row's mark; the status bar says what was done, or why nothing was.
    void ToggleExcluded(int row);
    void ExcludeCurrentRow();
    // And: heights from chromatogram files (Ctrl+H), in a window of their own.
    TSpeedButton* ChromButton;
    QPointer<ChromWindow> Chrom;
    TOpenDialog ChromDialog;
    void OpenChromatograms();
    void ShowChromatograms(const QStringList& files);
    // «В расчет»: the heights into the fields, with where they came from, and calculated.
    void TakeChromHeights(const QString& h1, const QString& h2);
    void PlaceChromatogramWindow();
    // The last calculation while its labels stand, for the plot, the report and the
    // clipboard.
    struct LastResult {
        bool valid = false;
        double c1 = 0, c2 = 0;
        QString h1, h2, status;    // as typed, and the status text without its blanks
        FittedCalibration fitted;  // the calibration it was calculated with
        PlotSample Sample() const { return {valid, c1, c2}; }
    } Last;
    QString ReportSample;  // the sample's name on the report, as last typed
    // Where the heights sent from a chromatogram came from; it stands for them while the
    // fields still hold them.
    struct HeightsOrigin {
        QString h1, h2, text;
        double u1 = 0, u2 = 0;  // fitted heights' standard uncertainties; 0 when not fitted
        // The fields' texts are still the heights sent.
        bool Holds(const QString& a, const QString& b) const { return a == h1 && b == h2; }
    } ChromOrigin;
    // The labels say "= ???" and the last result is forgotten: the heights or the method
    // changed.
    void MarkResultsStale();
    // False before a result, and the status bar says `before` (UTF-8).
    bool CurrentReport(ReportData& r,
                       const char* before = "Отчет будет после расчета: нажмите «Расчет».");
    void ReportClick();
    void PrintReport();
    void SaveReport();
    void CopyResult();
    void TableChanged();  // a cell, a row command, a clear or a load changed the table
    void RefreshPlot();   // redraws the plot, once, when the event loop comes round
    TGroupBox* GroupBox1;
    TGroupBox* GroupBox2;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* C1Result;
    TLabel* C2Result;
    TLabel* LabelU1;  // the results' expanded uncertainties, beyond the specified window
    TLabel* LabelU2;
    void ShowUncertainty(const ResultUncertainty& u, double c1 = 0, double c2 = 0);
    TButton* CalculateButton;
    TEdit* H1Place;
    TEdit* H2Place;
    TStatusBar* StatusBar1;
    TMainMenu MainMenu1;
    TMenuItem N1, N2, N3, N12, N13, N4, N5, N6, N7, N8, N9;
    TOpenDialog OpenDialog1;
    TSaveDialog SaveDialog1;

    // What is typed and not saved, kept on disk as it is typed; offered back at the next
    // start, dropped by a save or a clean exit.
    QString RecoveryFile() const;
    void KeepRecovery();
    void DropRecovery();
    // At the start: unsaved changes newer than the data file are offered back.
    void OfferRecovery();

  private:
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
    void createToolBar();
    void createFields();
    void createMenu();
    void createDialogs();
    void createKeys();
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
