// The chromatogram window: the detector signal of one AIA file against time, its peak table,
// and the two retention windows whose heights go to the calculation or into a calibration
// row. Several files are stepped through with the same windows. What it works on is a
// ChromModel; the window shows it and turns clicks into its calls.
#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "chrommodel.h"

class QAbstractSeries;
class QAreaSeries;
class QChart;
class QChartView;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineSeries;
class QProgressBar;
class QPushButton;
class QScatterSeries;
class QSplitter;
class QTableWidget;
class QValueAxis;

class ChromWindow : public QWidget {
  public:
    // key names the calibration the windows are remembered for (its data file's full path).
    ChromWindow(QWidget* owner, const QString& key);
    // The calibration's table under a new name: the windows go with it.
    void SetCalibration(const QString& key) { model_.Rekey(key); }
    const QString& Calibration() const { return model_.Key(); }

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

    // Both heights as values, with where they came from; asked for by the two buttons.
    std::function<void(const ChromModel::Sent& heights)> OnToCalculation;
    // A calibration row: its number and the heights it holds, as the table shows them.
    struct CalibrationRow {
        int row = 0;
        QString h1, h2;
    };
    // The row «В строку калибровки» writes to, and the writing, once a row that holds
    // heights has been agreed to be replaced.
    std::function<CalibrationRow()> CurrentCalibrationRow;
    std::function<void(int row, const ChromModel::Sent& heights)> OnToCalibrationRow;
    // Which of a file's detector channels to show, asked when a file holds several and none
    // of the name chosen last: the channel's number from 1, or 0 when the user declines. By
    // default a box with the channels by the names the file gives them.
    std::function<int(const QString& file, const QStringList& channels)> ChooseChannel;
    // Told when a window or a source changes.
    std::function<void()> OnWindowsChanged;
    // «В расчет» and «В строку калибровки», as the buttons do them.
    void SendToCalculation();
    void SendToCalibrationRow();
    // Where the heights shown come from, for a record: the file, then each window and its source,
    // a line each.
    QString Origin() const { return model_.Origin(); }

    // What the chart shows: the whole run, both windows close up, or a range of the user's.
    void ShowWholeRun();
    void ShowPair();
    void ShowRange(double from, double to);
    // The wheel: the time axis zoomed by factor (below 1 in, above 1 out) about the time at.
    void ZoomAt(double at, double factor);

    const ChromModel& Model() const { return model_; }
    // What measures a pair, for a test that gives the fit a timing of its own.
    void SetPairMeasure(ChromModel::PairMeasure measure) {
        model_.SetPairMeasure(std::move(measure));
    }
    // The widgets a test clicks or reads, and the chart's parts it places clicks on.
    struct Parts {
        QChart* chart = nullptr;
        QChartView* view = nullptr;
        QValueAxis *axisX = nullptr, *axisY = nullptr;
        QLineSeries* trace = nullptr;
        QAreaSeries* band[2] = {nullptr, nullptr};
        QTableWidget* peakList = nullptr;
        QPushButton *peakButton[2] = {nullptr, nullptr}, *toCalculation = nullptr, *toRow = nullptr,
                    *previous = nullptr, *next = nullptr, *pair = nullptr, *whole = nullptr;
        QComboBox* sourceBox[2] = {nullptr, nullptr};
        QLabel *heightLabel[2] = {nullptr, nullptr}, *status = nullptr, *legend = nullptr;
        // Shown while the pair is being fitted; the window answers meanwhile.
        QProgressBar* busy = nullptr;
    };
    const Parts& Ui() const { return ui_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

  private:
    // The view, built in steps.
    void CreateChart();
    // The chart's series, in the order they are drawn over each other.
    void Attach(QAbstractSeries* s);
    void AddBands();
    void AddTrace();
    void AddFit();
    void AddMarks();
    void CreateView();
    void CreatePeakList();
    QWidget* CreateSidePanel();
    void CreateLayout(QWidget* side);
    void CreateKeys();

    // What the model holds, shown.
    void ShowPeakList();
    // The peak list as wide as its names need, as far as the trace keeps its least width; a
    // name cut short all the same has its tooltip.
    void FitPeakList();
    QSplitter* splitter_ = nullptr;
    void ShowSources();
    void DrawTrace();  // the shown range's points, at most two a pixel column
    void FitSignalAxis();
    // The points of the time shown, and one either side: [first, last).
    std::pair<std::size_t, std::size_t> ShownPoints() const;
    void ShowHeights();  // the labels, the legend, the marks, the buttons and the message
    void ShowLegend();   // the names of what the chart shows, wrapped under it
    QList<const QAbstractSeries*> unlisted_;  // the helpers the legend does not name

    std::optional<double> SignalAt(double minutes) const;  // at the first point from then on
    // A band over the whole height of the chart, across the window.
    void FillBand(QLineSeries* low, QLineSeries* high, const PeakWindow& w) const;
    double TimeAt(QPoint viewport) const;

    ChromModel model_;
    Parts ui_;
    QLineSeries *bandLow_[2] = {}, *bandHigh_[2] = {}, *baseline_[2] = {};
    QLineSeries *selectionLow_ = nullptr, *selectionHigh_ = nullptr;
    QAreaSeries* selectionBand_ = nullptr;
    QScatterSeries *apex_ = nullptr, *tablePeaks_ = nullptr;
    // The fitted pair: each peak, their sum with the baseline, the baseline, and the residual
    // drawn along the chart's foot.
    QLineSeries *fitPeak_[2] = {}, *fitSum_ = nullptr, *fitBase_ = nullptr, *residual_ = nullptr,
                *fitNeighbours_ = nullptr;
    void DrawFit(const PairFit& fit);
    // The message lines under the heights: a fitted pair's figures, then the notes.
    static QStringList StatusLines(const ChromModel::Measured& m);
    // Whether either height was fitted, and the dashed baseline under a height from the signal.
    static bool Fitted(const ChromModel::Measured& m);
    QList<QPointF> BaselineOf(const PeakHeight& h) const;
    double pressedAt_ = 0;
    bool pressed_ = false;
    // Panning: the range and the time where the drag began.
    bool panning_ = false;
    double panFrom_ = 0, panTo_ = 0, panAt_ = 0;
    double from_ = 0, to_ = 1;  // the time shown
    bool zoomed_ = false;       // a range of the user's, kept for the next file
    double yScale_ = 1;         // the signal as drawn: times this power of ten
    QPointF P(double t, double y) const { return {t, y * yScale_}; }
};
