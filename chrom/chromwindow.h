// The chromatogram window: the detector signal of one AIA file against time, its peak table,
// and the two retention windows whose heights go to the calculation or into a calibration
// row. Several files are stepped through with the same windows.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "chromfile.h"

class QAreaSeries;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;
class QPushButton;
class QScatterSeries;
class QTableWidget;
class QValueAxis;

class ChromWindow : public QWidget {
  public:
    // key names the calibration the windows are remembered for (its data file's full path).
    ChromWindow(QWidget* owner, const QString& key);

    // The files to step through; shows the first that the list starts with.
    void Open(const QStringList& files);
    void ShowFile(int index);
    // The selection (a clicked peak, or a dragged range) becomes peak k's window.
    void AssignSelection(int k);
    void SetWindow(int k, const PeakWindow& w);
    void SetSource(int k, HeightSource s);
    // The selection, as a click on the list or the trace, or a drag, makes it.
    void SelectPeakRow(int row);
    void SelectAt(double minutes);
    void SelectRange(double from, double to);

    // Both heights as a user would type them (decimal comma); asked for by the two buttons.
    std::function<void(const QString&h1, const QString&h2)> OnToCalculation, OnToCalibrationRow;
    // Where the heights shown come from, for a record: the file, then each window and its source,
    // a line each.
    QString Origin() const;

    // What is shown, for the tests and the screenshots.
    QStringList files;
    int current = -1;
    ChromRead read;
    bool hasWindow[2] = {false, false};
    PeakWindow window[2];
    HeightSource source[2] = {HeightSource::Table, HeightSource::Table};
    PeakHeight measured[2];
    bool hasSelection = false;
    PeakWindow selection;

    QChart* chart;
    QChartView* view;
    QValueAxis *axisX, *axisY;
    QLineSeries* trace;
    QLineSeries *bandLow[2], *bandHigh[2], *baseline[2], *selectionLow, *selectionHigh;
    QAreaSeries *band[2], *selectionBand;
    QScatterSeries *apex, *tablePeaks;
    QTableWidget* peakList;
    QPushButton *peakButton[2], *toCalculation, *toRow, *previous, *next;
    QComboBox* sourceBox[2];
    QLabel *heightLabel[2], *status;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QString key_;
    double pressedAt_ = 0;
    bool pressed_ = false;
    void Measure();  // both heights, the labels, the marks on the trace
    void DrawTrace();
    void Remember() const;
    void Recall();
    QString SettingsKey() const;
    void ShowSource(int k, HeightSource s);  // the choice and its box, nothing measured
    std::optional<double> SignalAt(double minutes) const;  // at the first point from then on
    // A band over the whole height of the chart, across the window.
    void FillBand(QLineSeries* low, QLineSeries* high, const PeakWindow& w) const;
    double TimeAt(QPoint viewport) const;
};
