// The calibration plot: a window of its own beside the main window with one chart per
// component, following the table as it changes.
#pragma once

#include <QWidget>
#include <array>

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

  protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};
