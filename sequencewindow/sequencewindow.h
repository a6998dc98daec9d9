// «Калибровка по хроматограммам»: the standards' files of a sequence with the amounts of their
// mixtures, measured in the windows chosen once in the chromatogram window, become the
// calibration table's rows (replicate injections one row); then the samples' files through
// the same windows, calculated with the table as it stands, saved as CSV as a batch is and
// printed with the standards as one report. Everything measured and calculated comes from the
// sequence module, off the GUI thread; the main window puts the rows into its table.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "dialogs.h"
#include "longwork.h"
#include "report.h"
#include "sequence.h"

class QLabel;
class QPushButton;
class QTableWidget;

class SequenceWindow : public QWidget {
  public:
    explicit SequenceWindow(QWidget* owner);

    // What the main window lends it. The windows and sources chosen in the chromatogram
    // window (nothing while either window is unset); the chromatogram window opened on files
    // to choose them, showing the one at index; the calibration table as it stands, the
    // method, the data file's full path; the rows written into the table from row 1 on, the
    // rest cleared.
    std::function<std::optional<SequenceWindows>()> ChosenWindows;
    std::function<void(const QStringList& files, int index)> ChooseWindows;
    std::function<CalibTable()> CurrentTable;
    std::function<bool()> Straight;
    std::function<QString()> DataFile;
    std::function<void(const CalibTable& rows)> OnToTable;

    // The standards: files added (amounts guessed from names that hold them, to be checked),
    // a list file;C1;C2 read, the selected rows removed, amounts typed.
    void AddStandards(const QStringList& files);
    void ReadStandardsList(const QString& csv);
    void RemoveSelected();
    void SetAmounts(int row, const QString& c1, const QString& c2);
    // «Окна пиков…», «Измерить», and what the chromatogram window says when its windows change.
    void PickWindows();
    void Measure();
    void WindowsChanged();
    // «В таблицу»: after a question naming the rows it replaces, or refused in words.
    void ToTable();
    // The samples measured, then calculated with the table as it stands; again whenever the
    // table or the method changes.
    void AddSamples(const QStringList& files);
    void TableChanged();
    bool SaveSamples(const QString& path) const;
    // The report of the sequence; false, and the message says why, when there is none.
    bool MakeSequenceReport(SequenceReport& r);
    void PrintReport();
    void SaveReport();
    // Stands in for the report's save dialog in tests.
    std::function<QString()> reportName;

    // One standard: its file, the amounts as typed or read (guessed ones until confirmed), and
    // both heights once measured in the windows of the last measuring.
    struct Entry {
        QString path;
        QString c1, c2;
        bool guessed = false;
        std::optional<MeasuredFile> measured;
    };
    const std::vector<Entry>& Standards() const { return standards_; }
    // The rows the standards give as they stand; each entry's row in it (-1: none).
    const StandardsCalibration& Calibration() const { return calibration_; }
    int RowOf(int entry) const;
    const std::vector<SampleResult>& Samples() const { return samples_; }
    QString Message() const;

    struct Parts {
        QPushButton *add = nullptr, *list = nullptr, *remove = nullptr, *windows = nullptr,
                    *measure = nullptr, *toTable = nullptr, *samples = nullptr,
                    *saveSamples = nullptr, *print = nullptr, *pdf = nullptr;
        QLabel *windowsLabel = nullptr, *message = nullptr, *samplesNote = nullptr;
        QTableWidget *standardTable = nullptr, *sampleTable = nullptr;
        LongWork* work = nullptr;
    };
    const Parts& Ui() const { return ui_; }

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    QWidget* CreateStandards();
    QWidget* CreateSamples();
    void CreateKeys();

    // The windows the chromatogram window holds now, shown.
    void RefreshWindows();
    // The rows from the standards as they stand: amounts read, files measured.
    void Recalibrate();
    void ShowStandards();
    void LeftOut(const std::vector<int>& entries, QStringList& lines) const;
    void ShowSamples();
    void Say(const QStringList& lines);
    void Busy(bool busy);
    // The standards with amounts that read, as the module takes them, each with its entry.
    std::vector<Standard> Listed(std::vector<int>& entries, QStringList& missing) const;
    bool Stale() const;

    Parts ui_;
    std::vector<Entry> standards_;
    std::optional<SequenceWindows> windows_;   // as the chromatogram window has them
    std::optional<SequenceWindows> measured_;  // the ones the heights were measured in
    StandardsCalibration calibration_;
    std::vector<int> rowOf_;                 // each entry's row, -1 for none
    QStringList said_;                       // what the message area says besides
    std::vector<MeasuredFile> sampleFiles_;  // the samples as measured
    std::vector<SampleResult> samples_;      // and as calculated with the table
    SequenceWindows samplesWindows_;
    bool showing_ = false;  // the tables being filled: no edits to take
    bool again_ = false;    // the windows changed while measuring: measure once it has stopped
    TOpenDialog standardsDialog_, listDialog_, samplesDialog_;
    TSaveDialog csvDialog_;
};
