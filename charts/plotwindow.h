// The calibration plot: a window of its own beside the main window with one chart per
// component, following the table as it changes.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "calibcheck.h"
#include "charts.h"
#include "plotdata.h"

class QChartView;
class QScatterSeries;
class QTableWidget;
class QVBoxLayout;

class PlotWindow : public QWidget {
  public:
    explicit PlotWindow(QWidget* owner);
    ~PlotWindow() override;

    // Draws what the data says; the series and axes are made once and refilled.
    void Show(const PlotData& data);
    // The table «Проверка калибровки» under the charts: every mixture calculated back and
    // without itself, rows beyond the tolerance marked by colour and «!». A row selected in it
    // is ringed on both charts; its menu leaves the row out or takes it back.
    void ShowCheck(const CalibrationCheck& check);
    QTableWidget* CheckTable() const { return checkTable_; }
    const CalibrationCheck& Checked() const { return checked_; }

    // The picture of both charts, for saving and copying.
    QImage Picture() const;
    QByteArray Svg() const;
    bool SavePng(const QString& path) const;
    bool SaveSvg(const QString& path) const;
    void CopyToClipboard() const;

    struct Chart : CalibrationChart {
        QChartView* view;
    };
    const std::array<Chart, 2>& Charts() const { return charts_; }
    const PlotData& Shown() const { return shown_; }  // what Show was last given
    // Shown beside the main window's frame, inside its screen's available area and off the
    // program's other windows, unless the place it had already is such a place.
    void ShowBy(QWidget* main);

    // A calibration point near a place in the window, in pixels, from either chart: its row
    // and whether it is left out; nullptr when none is that near.
    const PlotPoint* PointAt(QPoint at, bool* excluded = nullptr) const;
    // Asked by the point's menu to leave a table row out of the calculation, or take it back.
    std::function<void(int row)> OnToggleRow;

  protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    // The window, built in steps: a chart per component, then the check's table.
    void CreateChart(int k, QVBoxLayout* layout);
    void CreateCheckTable(QVBoxLayout* layout);
    void ShowPointTip();  // the row and cells of the point nearest the cursor
    QTableWidget* checkTable_ = nullptr;
    CalibrationCheck checked_;
    std::array<Chart, 2> charts_;
    PlotData shown_;
    bool hadGeometry_ = false;                 // a size and place from an earlier run
    bool placed_ = false;                      // placed beside the main window once
    std::array<QScatterSeries*, 2> ringed_{};  // the point of the row selected in the table
    void RingSelected();
};
