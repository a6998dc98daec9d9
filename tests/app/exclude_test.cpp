// Leaving a calibration row out of the calculation: every result is the one of the table with
// that row deleted, and the row is left out from the plot's point menu, the key and the
// button alike.
#include <QChartView>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScatterSeries>
#include <QTimer>
#include <cmath>

#include "app_fixture.h"
#include "calculate.h"
#include "file_helpers.h"
#include "gridfile.h"
#include "numbertext.h"
#include "plotdata.h"
#include "report.h"
#include "uncertainty.h"

namespace {
const std::vector<CalibTable::Row> kRows = {{"2", "22", "1", "7"},
                                            {"1", "12", "1", "6"},
                                            {"1", "14", "2", "11"},
                                            {"1", "17", "3", "16"},
                                            {"2", "26,5", "3", "16,8"}};

CalibTable Table(const std::vector<CalibTable::Row>& rows) {
    CalibTable t;
    t.rows = rows;
    t.rows.resize(kDataRows);
    return t;
}

using Points = std::vector<std::pair<double, double>>;
Points Xy(const std::vector<PlotPoint>& points) {
    Points out;
    for (const PlotPoint& p : points) out.emplace_back(p.x, p.y);
    return out;
}

void ExpectSamePlot(const PlotData& got, const PlotData& want) {
    ASSERT_EQ(got.message, want.message);
    for (std::size_t k = 0; k < 2; ++k) {
        const ComponentPlot &g = got.component[k], &w = want.component[k];
        EXPECT_EQ(Xy(g.points), Xy(w.points)) << "component " << k;
        EXPECT_EQ(g.broken, w.broken);
        EXPECT_EQ(g.slope, w.slope);
        EXPECT_EQ(g.intercept, w.intercept);
        EXPECT_EQ(g.worstDeviation, w.worstDeviation);
        ASSERT_GE(g.worst, 0);
        EXPECT_EQ(Xy({g.points[static_cast<std::size_t>(g.worst)]}),
                  Xy({w.points[static_cast<std::size_t>(w.worst)]}));
        EXPECT_EQ(g.rangeMin, w.rangeMin);
        EXPECT_EQ(g.rangeMax, w.rangeMax);
        EXPECT_EQ(g.sampleX, w.sampleX);
        EXPECT_EQ(g.sampleY, w.sampleY);
    }
}
}  // namespace

// Each row left out in turn, both models, in and out of range: «Расчет», «Совет», the
// uncertainty, the plot and the report are those of the table without the row.
TEST(Exclude, ResultsAreThoseOfTheTableWithTheRowDeleted) {
    const std::pair<const char*, const char*> heights[] = {{"26", "17"}, {"40", "9"}};
    for (std::size_t r = 0; r < kRows.size(); ++r)
        for (const bool straight : {true, false})
            for (auto [h1, h2] : heights) {
                SCOPED_TRACE("row " + std::to_string(r + 1) +
                             (straight ? " straight " : " broken ") + h1 + "/" + h2);
                CalibTable marked = Table(kRows);
                marked.Exclude(r);
                std::vector<CalibTable::Row> fewer = kRows;
                fewer.erase(fewer.begin() + static_cast<long>(r));
                const CalibTable deleted = Table(fewer);

                const FittedCalibration gotFit = FitCalibration(marked),
                                        wantFit = FitCalibration(deleted);
                const CalcOutcome got = Calculate(gotFit, h1, h2, straight);
                const CalcOutcome want = Calculate(wantFit, h1, h2, straight);
                ASSERT_EQ(got.ok, want.ok);
                EXPECT_EQ(got.refusal, want.refusal);
                EXPECT_EQ(got.Note(kCommaStyle), want.Note(kCommaStyle));
                EXPECT_EQ(got.c1, want.c1);
                EXPECT_EQ(got.c2, want.c2);
                EXPECT_EQ(gotFit.maxDev[0], wantFit.maxDev[0]);  // what «Совет» says
                EXPECT_EQ(gotFit.maxDev[1], wantFit.maxDev[1]);
                if (!want.ok) continue;
                const ResultUncertainty gu = UncertaintyModel(gotFit).Of(straight, got.c1, got.c2),
                                        wu = UncertaintyModel(wantFit).Of(straight, want.c1,
                                                                          want.c2);
                EXPECT_EQ(gu.U1, wu.U1);
                EXPECT_EQ(gu.U2, wu.U2);
                EXPECT_EQ(gu.n, wu.n);
                // The plot's confidence band is the same curve; the chart may span more, to
                // show the point left out.
                for (int k = 0; k < 2; ++k)
                    for (double x : {0.3, 1.0, 2.5})
                        EXPECT_EQ(UncertaintyModel(gotFit).Band(k, x),
                                  UncertaintyModel(wantFit).Band(k, x));

                const PlotData gotPlot = BuildPlotData(gotFit, straight, {true, got.c1, got.c2});
                ExpectSamePlot(gotPlot, BuildPlotData(wantFit, straight, {true, want.c1, want.c2}));
                // The row left out is drawn apart, where its own numbers put it.
                ASSERT_EQ(gotPlot.component[0].excluded.size(), 1u);
                EXPECT_EQ(gotPlot.component[0].excluded[0].row, static_cast<int>(r) + 1);

                ReportData gr, wr;
                const SampleHeights given{{TypedHeight(h1), TypedHeight(h2)}, {0, 0}};
                const UncertaintyModel gotModel(gotFit), wantModel(wantFit);
                ASSERT_TRUE(MakeReport(gr, gotFit, "t.dbp",
                                       CalculateSample(gotFit, &gotModel, given, straight), h1, h2,
                                       straight, ""));
                ASSERT_TRUE(MakeReport(wr, wantFit, "t.dbp",
                                       CalculateSample(wantFit, &wantModel, given, straight), h1,
                                       h2, straight, ""));
                EXPECT_EQ(gr.rows, wr.rows);
                EXPECT_EQ(gr.slope1, wr.slope1);
                EXPECT_EQ(gr.slope2, wr.slope2);
                EXPECT_EQ(gr.maxDev1, wr.maxDev1);
                EXPECT_EQ(gr.maxDev2, wr.maxDev2);
                EXPECT_EQ(gr.ratioMin, wr.ratioMin);
                EXPECT_EQ(gr.ratioMax, wr.ratioMax);
                EXPECT_EQ(gr.c1, wr.c1);
                EXPECT_EQ(gr.c2, wr.c2);
                EXPECT_EQ(gr.u1, wr.u1);
                EXPECT_EQ(gr.u2, wr.u2);
                EXPECT_EQ(gr.uncertainty, wr.uncertainty);
                EXPECT_TRUE(wr.excluded.empty());
                ASSERT_EQ(gr.excluded.size(), 1u);
                EXPECT_EQ(gr.excluded[0].row, static_cast<int>(r) + 1);
                EXPECT_EQ(gr.excluded[0].cells[1], QString::fromStdString(kRows[r][1]));
            }
}

namespace {
// Right-clicks the first chart's point of a table row, as a user does, and chooses the menu
// item; the item's text comes back.
std::string RightClickPoint(PlotWindow* plot, int row) {
    const auto& chart = plot->Charts()[0];
    const ComponentPlot& c = plot->Shown().component[0];
    const PlotPoint* point = nullptr;
    for (const auto* list : {&c.points, &c.excluded})
        for (const PlotPoint& p : *list)
            if (p.row == row) point = &p;
    if (!point) return "<no point>";
    const QPointF scene = chart.chart->mapToScene(chart.chart->mapToPosition({point->x, point->y}));
    const QPoint at = chart.view->mapFromScene(scene);
    std::string chosen;
    QTimer pick;
    PickFirstMenuAction(pick, chosen);
    // The button as the mouse gives it, then the menu request the window system sends
    // with it.
    QWidget* viewport = chart.view->viewport();
    QTest::mouseClick(viewport, Qt::RightButton, {}, at);
    if (chosen == "<no menu>") {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &request);
    }
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return chosen;
}
}  // namespace

// The three ways to leave a row out and take it back; the labels after «Расчет» are those
// the engine gives for the table without the row, and then for the whole table again.
TEST(Exclude, FromThePlotTheKeyAndTheButton) {
    std::vector<std::vector<QString>> typed;
    for (const auto& row : kRows)
        typed.push_back({QString::fromStdString(row[0]), QString::fromStdString(row[1]),
                         QString::fromStdString(row[2]), QString::fromStdString(row[3])});
    std::vector<CalibTable::Row> fewer = kRows;
    fewer.erase(fewer.begin() + 2);
    const CalcOutcome without = Calculate(FitCalibration(Table(fewer)), "26", "17", true);
    const CalcOutcome whole = Calculate(FitCalibration(Table(kRows)), "26", "17", true);
    auto label = [](double c) { return "= " + FixedText(c, 2, kPointStyle, 4); };
    ASSERT_NE(label(without.c1), label(whole.c1));

    enum Way { kPlot, kKey, kButton };
    for (const Way way : {kPlot, kKey, kButton}) {
        SCOPED_TRACE(way == kPlot ? "plot" : way == kKey ? "Ctrl+E" : "button");
        App app;
        app.Start();
        app.TypeTable(typed);
        app.Heights("26", "17");
        app.Calculate();
        ASSERT_EQ(app.L3(), label(whole.c1));
        app.form->ShowPlot();
        QApplication::processEvents();
        auto toggle = [&](const char* menuItem) {
            if (way == kPlot) {
                EXPECT_EQ(RightClickPoint(app.form->Plot(), 3), menuItem);
            } else {
                app.form->activateWindow();
                app.form->Grid()->setFocus();
                app.form->Grid()->SetRow(3);
                QApplication::processEvents();
                if (way == kKey)
                    QTest::keyClick(app.form->Grid(), Qt::Key_E, Qt::ControlModifier);
                else
                    QTest::mouseClick(app.form->Ui().excludeButton, Qt::LeftButton);
            }
            for (int i = 0; i < 3; ++i) QApplication::processEvents();
        };
        toggle("Исключить точку из расчета");
        EXPECT_TRUE(app.form->Grid()->Excluded(3));
        EXPECT_EQ(app.Status(), "  Строка 3 исключена из расчета.");
        EXPECT_EQ(app.Row(3), "1|14|2|11");  // the numbers stay
        app.Calculate();
        EXPECT_EQ(app.L3(), label(without.c1));
        EXPECT_EQ(app.L4(), label(without.c2));
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        const auto& chart = app.form->Plot()->Charts()[0];
        EXPECT_EQ(chart.points->count(), 4);
        EXPECT_EQ(chart.excluded->points(), (QList<QPointF>{{2, 14}}));  // hollow, apart
        EXPECT_TRUE(chart.excluded->isVisible());
        // An edit keeps the mark; emptying a cell takes it away.
        app.TypeCell(1, 3, "14");
        EXPECT_TRUE(app.form->Grid()->Excluded(3));

        toggle("Вернуть точку в расчет");  // the same command undoes it
        EXPECT_FALSE(app.form->Grid()->Excluded(3));
        EXPECT_EQ(app.Status(), "  Строка 3 возвращена в расчет.");
        app.Calculate();
        EXPECT_EQ(app.L3(), label(whole.c1));
        EXPECT_EQ(app.L4(), label(whole.c2));
    }
}

// Rows that are not complete cannot be left out; one that stops being complete loses its
// mark; a saved table keeps the marks.
TEST(Exclude, OnlyCompleteRowsCarryTheMark) {
    App app;
    app.Start();
    app.TypeTable({{"2", "22", "1", "7"},
                   {"1", "12", "1", "6"},
                   {"1", "14", "2", "11"},
                   {"1", "17", "3", "16"}});
    app.TypeCell(0, 5, "3");
    app.form->ToggleExcluded(5);
    EXPECT_FALSE(app.form->Grid()->Excluded(5));
    EXPECT_EQ(app.Status(),
              "  Строка 5 не заполнена: исключить из расчета можно только полную строку.");
    app.form->ToggleExcluded(4);
    ASSERT_TRUE(app.form->Grid()->Excluded(4));
    app.TypeCell(2, 4, "");
    EXPECT_FALSE(app.form->Grid()->Excluded(4));
    app.TypeCell(2, 4, "3");
    EXPECT_FALSE(app.form->Grid()->Excluded(4));  // filled again, it is back in the calculation

    app.form->ToggleExcluded(2);
    ASSERT_TRUE(WriteDataFile(app.form->Grid(), app.dir.File("marked.dbp").c_str()));
    EXPECT_NE(ReadBytes(app.dir.File("marked.dbp")).find("1 12 1 6 #\r\n"), std::string::npos);
}
