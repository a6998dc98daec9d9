// The calibration plot: a window of its own beside the main window with one chart per
// component, following the table as it changes.
#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "charts.h"
#include "plotdata.h"

class QChartView;

class PlotWindow : public QWidget {
  public:
    explicit PlotWindow(QWidget* owner);
    ~PlotWindow() override;

    // Draws what the data says; the series and axes are made once and refilled.
    void Show(const PlotData& data);

    // The picture of both charts, for saving and copying.
    QImage Picture() const;
    QByteArray Svg() const;
    bool SavePng(const QString& path) const;
    bool SaveSvg(const QString& path) const;
    void CopyToClipboard() const;

    struct Chart : CalibrationChart {
        QChartView* view;
    };
    std::array<Chart, 2> charts;
    PlotData shown;
    bool HadGeometry = false;  // a size and place from an earlier run
    // Beside the main window's frame, inside its screen's available area.
    void PlaceBy(QWidget* main);

    // A calibration point near a place in the window, in pixels, from either chart: its row
    // and whether it is left out; nullptr when none is that near.
    const PlotPoint* PointAt(QPoint at, bool* excluded = nullptr) const;
    // Asked by the point's menu to leave a table row out of the calculation, or take it back.
    std::function<void(int row)> OnToggleRow;

  protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};
