// The calibration plot: a window of its own beside the main window with one chart per
// component, following the table as it changes.
#pragma once

#include <QWidget>
#include <array>

#include "plotdata.h"

class QChart;
class QChartView;
class QScatterSeries;
class QLineSeries;
class QAreaSeries;
class QValueAxis;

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

    struct Chart {
        QChart* chart;
        QChartView* view;
        QValueAxis *x, *y;
        QScatterSeries *points, *worst, *sample;
        QLineSeries *straight, *broken, *rangeLow, *rangeHigh;
        QAreaSeries* range;
    };
    std::array<Chart, 2> charts;
    PlotData shown;
    bool HadGeometry = false;  // a size and place from an earlier run

  protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
};
