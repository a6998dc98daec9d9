// The calibration plot: what it draws for the worked examples, its message for a refused
// table, and how it follows the window.
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QAreaSeries>
#include <QChart>
#include <QContextMenuEvent>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QScatterSeries>
#include <QScreen>
#include <QTableWidget>
#include <QTimer>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app_fixture.h"
#include "axis.h"
#include "grid.h"
#include "plotwindow.h"

namespace {
QList<QPointF> Points(QXYSeries* s) {
    return s->points();
}
void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}
}  // namespace

TEST(Plot, TheWorkedExamplesStraightAndBroken) {
    App app;
    app.Start();
    app.TypeTable(SkewedRows());
    app.Heights("26", "17");
    app.Calculate();  // straight: 1.96 / 3.01
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    Settle();
    ASSERT_TRUE(app.form->Plot() && app.form->Plot()->isVisible());
    const auto& first = app.form->Plot()->Charts()[0];
    const auto& second = app.form->Plot()->Charts()[1];
    EXPECT_EQ(Points(first.points),
              (QList<QPointF>{{0.5, 11}, {1, 12}, {2, 14}, {3, 17}}));  // table order
    EXPECT_EQ(Points(first.broken), (QList<QPointF>{{0.5, 11}, {1, 12}, {2, 14}, {3, 17}}));
    EXPECT_EQ(Points(second.broken).size(), 4);
    EXPECT_DOUBLE_EQ(Points(second.broken).front().x(), 1.0 / 3);  // in ratio order
    const QPointF a = Points(first.straight).front(), b = Points(first.straight).back();
    EXPECT_NEAR((b.y() - a.y()) / (b.x() - a.x()), 2.3729, 1e-4);  // the fit's own slope
    EXPECT_EQ(Points(first.worst), (QList<QPointF>{{2, 14}}));
    EXPECT_EQ(first.worst->name().toStdString(), "Наибольшее отклонение: 2,8 %");
    EXPECT_EQ(Points(first.rangeLow).front().x(), 0.5);
    EXPECT_EQ(Points(first.rangeLow).back().x(), 3);
    EXPECT_DOUBLE_EQ(Points(second.rangeLow).front().x(), 1.0 / 3);
    EXPECT_DOUBLE_EQ(Points(second.rangeLow).back().x(), 2);
    ASSERT_TRUE(first.sample->isVisible());
    const QPointF s = Points(first.sample).front();
    EXPECT_NEAR(s.x(), app.form->Last().C2() / app.form->Last().C1(), 1e-12);
    EXPECT_EQ(first.sample->name().toStdString(), "Образец");
    EXPECT_GT(first.straight->pen().widthF(), first.broken->pen().widthF());

    app.form->Ui().brokenItem.Action()->trigger();  // the broken line: 2.00 / 3.00, on the
                                                    // segment 1..2
    Settle();
    EXPECT_GT(first.broken->pen().widthF(), first.straight->pen().widthF());
    EXPECT_NEAR(Points(first.sample).front().x(), 1.5, 1e-12);
    EXPECT_NEAR(Points(first.sample).front().y(), 13, 1e-12);

    app.Heights("40", "9");  // outside the range: another colour and name
    app.Calculate();
    Settle();
    EXPECT_EQ(first.sample->name().toStdString(), "Образец вне диапазона");
}

TEST(Plot, ARefusedTableGivesAMessageAndNoErrorBox) {
    App app;
    app.Start();
    app.form->Ui().plotButton->click();
    Settle();
    auto& chart = app.form->Plot()->Charts()[0];
    EXPECT_EQ(chart.chart->title().toStdString(),
              "Мало данных: нужны хотя бы две полные строки таблицы.");
    EXPECT_FALSE(chart.points->isVisible());
    app.TypeTable({{"1", "10", "2", "5"}, {"1", "12", "2", "7"}});
    Settle();
    EXPECT_EQ(chart.chart->title().toStdString(),
              "Калибровка невозможна: у всех строк одно отношение C2/C1.");
    app.TypeTable({{"1", "12", "2", "5"}, {"1", "12", "3", "0"}});
    Settle();
    EXPECT_EQ(chart.chart->title().toStdString(),
              "Калибровка невозможна: нулевая высота пика в строке 2, столбец H2.");
    EXPECT_TRUE(app.errors.empty());
    // Drawn again once the table allows it, every entry of the legend names what it marks.
    app.TypeTable(SkewedRows());
    Settle();
    ASSERT_TRUE(chart.points->isVisible());
    for (QLegendMarker* m : chart.chart->legend()->markers())
        EXPECT_TRUE(!m->isVisible() || !m->label().isEmpty());
}

TEST(Plot, FollowsEditsAndRowCommandsAndClosesWithTheWindow) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    app.form->Ui().plotButton->click();
    Settle();
    auto& chart = app.form->Plot()->Charts()[0];
    EXPECT_EQ(chart.points->count(), 4);
    app.TypeTable({{"2", "22", "1", "7"},
                   {"1", "12", "1", "6"},
                   {"1", "14", "2", "11"},
                   {"1", "16", "3", "16"},
                   {"1", "18", "4", "21"}});
    Settle();
    EXPECT_EQ(chart.points->count(), 5);
    app.form->activateWindow();
    app.form->Grid()->setFocus();
    Settle();
    ASSERT_EQ(app.form->Grid()->HasFocus, 1);
    app.form->Grid()->SetRow(1);
    QTest::mouseClick(app.form->Ui().deleteRowButton, Qt::LeftButton);  // delete the first row
    Settle();
    EXPECT_EQ(chart.points->count(), 4);
    EXPECT_EQ(Points(chart.points).front(), QPointF(1, 12));
    app.Answer(2);
    app.form->close();  // the close question answered "Нет"
    Settle();
    EXPECT_TRUE(!app.form->Plot() || !app.form->Plot()->isVisible());
}

namespace {
// The broken line's value at x, from the points the chart joins.
double OnBrokenLine(QXYSeries* broken, double x) {
    const QList<QPointF> p = broken->points();
    for (qsizetype i = 1; i < p.size(); ++i)
        if (x <= p[i].x())
            return p[i - 1].y() +
                   (x - p[i - 1].x()) * (p[i].y() - p[i - 1].y()) / (p[i].x() - p[i - 1].x());
    return NAN;
}
}  // namespace

// The marks sit where the numbers say, whatever order the rows were typed in and whichever
// chart they are on.
TEST(Plot, WorstPointAndSampleWhereTheNumbersSay) {
    App app;
    app.Start();
    auto rows = SkewedRows();
    std::reverse(rows.begin(), rows.end());
    app.TypeTable(rows);
    app.form->Ui().brokenItem.Action()->trigger();  // the broken line
    app.Heights("31", "27");  // C1 = 2, C2 = 5 on the segment between the ratios 2 and 3
    app.Calculate();
    EXPECT_EQ(app.L3(), "= 2.00");
    EXPECT_EQ(app.L4(), "= 5.00");
    app.form->Ui().plotButton->click();
    Settle();
    const auto& first = app.form->Plot()->Charts()[0];
    const auto& second = app.form->Plot()->Charts()[1];
    EXPECT_EQ(Points(first.worst), (QList<QPointF>{{2, 14}}));
    EXPECT_EQ(first.worst->name().toStdString(), "Наибольшее отклонение: 2,8 %");
    for (const auto* chart : {&first, &second}) {
        ASSERT_TRUE(chart->sample->isVisible());
        const QPointF s = Points(chart->sample).front();
        EXPECT_NEAR(s.y(), OnBrokenLine(chart->broken, s.x()), 1e-12) << s.x();
    }
    EXPECT_NEAR(Points(second.sample).front().x(), 0.4, 1e-12);
}

// Ticks a reader of a calibration plot expects: steps of 1, 2 or 5 times a power of ten.
TEST(Plot, AxesTickAtRoundValues) {
    const struct {
        double span, step;
    } cases[] = {{3.65, 1}, {2.5, 0.5},      {0.9, 0.2}, {1, 0.2},
                 {47, 10},  {0.0123, 0.005}, {1e6, 2e5}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(RoundStep(c.span), c.step) << c.span;
    // A step too fine for its range is coarsened as far as it takes, for any ratio.
    const struct { double to, step; } fine[] = {{1000, 0.1}, {1e6, 1e-3}, {50, 1}, {45, 1}};
    for (const auto& f : fine) {
        QValueAxis axis;
        SetAxis(&axis, 0, f.to, f.step, 0, 1);
        EXPECT_LE(TicksHeld(&axis), 40) << f.to << " by " << f.step;
        EXPECT_GE(TicksHeld(&axis), 4) << f.to << " by " << f.step;
    }

    App app;
    app.Start();
    app.TypeTable(SkewedRows());
    app.form->Ui().plotButton->click();
    Settle();
    for (const auto& chart : app.form->Plot()->Charts()) {
        for (QValueAxis* axis : {chart.x, chart.y}) {
            ASSERT_EQ(axis->tickType(), QValueAxis::TicksDynamic);
            EXPECT_EQ(axis->tickAnchor(), 0);
            const double step = axis->tickInterval(),
                         power = std::pow(10, std::floor(std::log10(step)));
            const double mantissa = step / power;
            EXPECT_TRUE(std::fabs(mantissa - 1) < 1e-9 || std::fabs(mantissa - 2) < 1e-9 ||
                        std::fabs(mantissa - 5) < 1e-9)
                << step;
            EXPECT_GE(axis->min(), 0);  // ratios and sensitivities are positive here
        }
    }
}

// Beside the main window when the screen has room, else on its other side; else the main
// window moves to its nearer edge and the window takes the rest (narrowed, down to its least
// width, for the chromatogram window); else over it. Always on the screen, and never over the
// main window when both fit.
TEST(Plot, PlacedInsideTheScreen) {
    const QRect screen(0, 0, 1280, 1024), small(0, 0, 1280, 800);
    const struct {
        const char* name;
        QRect screen, main;
        QSize size;
        int minWidth;
        QPoint at, mainAt;
        int width;
        QList<QRect> others = {};  // the program's windows already open
        bool covers = false;       // no free place: it hides part of the others
    } cases[] = {
        {"room on the right",
         screen,
         QRect(10, 100, 340, 330),
         {760, 680},
         0,
         {358, 100},
         {10, 100},
         760},
        {"centred on a 1280 screen: the main window to the left edge",
         screen,
         QRect(470, 347, 340, 330),
         {760, 680},
         0,
         {348, 1024 - 680},
         {0, 347},
         760},
        {"near the right edge: on the left",
         screen,
         QRect(930, 100, 340, 330),
         {760, 680},
         0,
         {162, 100},
         {930, 100},
         760},
        {"right of the middle: the main window to the right edge",
         screen,
         QRect(600, 500, 340, 330),
         {760, 680},
         0,
         {1280 - 340 - 8 - 760, 1024 - 680},
         {940, 500},
         760},
        {"the chromatogram window at 1280×800, narrowed",
         small,
         QRect(465, 220, 350, 360),
         {1000, 620},
         700,
         {358, 180},
         {0, 220},
         922},
        {"no room even so: over it, moved in",
         small,
         QRect(465, 220, 350, 360),
         {1000, 620},
         0,
         {280, 180},
         {465, 220},
         1000,
         {},
         true},
        {"the chromatogram window beside the main window and the plot, narrowed",
         QRect(0, 0, 1920, 1080),
         QRect(792, 375, 340, 330),
         {1000, 620},
         700,
         {0, 375},
         {792, 375},
         784,
         {QRect(1140, 375, 760, 680)}},
        {"the plot where it hides least: off the main window, the least of the other",
         small,
         QRect(0, 220, 340, 330),
         {760, 770},
         0,
         {348, 0},
         {0, 220},
         760,
         {QRect(348, 180, 932, 620)},
         true},
        {"the main window makes no room over another: narrowed, it hides the least of it",
         small,
         QRect(465, 220, 350, 360),
         {1000, 620},
         700,
         {580, 180},
         {465, 220},
         700,
         {QRect(0, 0, 300, 300)},
         true},
    };
    for (const auto& c : cases) {
        QRect main = c.main;
        const QRect r = PlaceBeside(main, c.size, c.screen, c.minWidth, c.others);
        EXPECT_EQ(r.topLeft(), c.at) << c.name;
        EXPECT_EQ(main.topLeft(), c.mainAt) << c.name;
        EXPECT_EQ(r.width(), c.width) << c.name;
        EXPECT_TRUE(c.screen.contains(r)) << c.name;
        if (!c.covers) {
            EXPECT_FALSE(r.intersects(main)) << c.name;
            for (const QRect& o : c.others) EXPECT_FALSE(r.intersects(o)) << c.name;
        }
    }

    // A place the window had stands only on the screen and off the main window's frame.
    const struct {
        const char* name;
        QRect frame;
        bool stands;
    } remembered[] = {
        {"beside", QRect(360, 20, 760, 760), true},
        {"over the main window", QRect(300, 20, 760, 760), false},
        {"below the screen", QRect(360, 100, 760, 760), false},
        {"off its left edge", QRect(-20, 20, 300, 300), false},
        {"over another window", QRect(900, 20, 300, 200), false},
    };
    for (const auto& r : remembered)
        EXPECT_EQ(RememberedPlaceStands(r.frame, QRect(0, 250, 340, 330), small,
                                        {QRect(1130, 0, 150, 100)}),
                  r.stands)
            << r.name;

    App app;
    app.Start();
    const QRect available = app.form->screen()->availableGeometry();
    // A window placed before the window manager frames it keeps room below it for the grip
    // a resizable frame has: taller than the screen, its bottom is inside still.
    {
        QWidget tall(nullptr, Qt::Window);
        tall.resize(760, available.height() + 500);
        PlaceWindowBeside(&tall, app.form);  // not shown yet: no frame of its own
        EXPECT_LE(tall.geometry().bottom() + 8, available.bottom()) << tall.geometry().bottom();
        EXPECT_GE(tall.geometry().top(), available.top());
    }
    // Placed again once the window manager has framed it: a manager that puts a new window
    // where it would itself (here, over the main window) does not keep it there.
    {
        QWidget w(nullptr, Qt::Window);
        w.resize(300, 200);
        ShowWindowBeside(&w, app.form);
        const QRect placed = w.frameGeometry();
        ASSERT_FALSE(placed.intersects(app.form->frameGeometry()));
        w.move(app.form->geometry().topLeft());
        QTest::qWait(kFramedAfterMs + 100);
        EXPECT_EQ(w.frameGeometry(), placed);
    }
    app.form->move(available.right() - app.form->frameGeometry().width(), available.top() + 50);
    Settle();
    app.form->Ui().plotButton->click();
    Settle();
    EXPECT_TRUE(available.contains(app.form->Plot()->frameGeometry()))
        << app.form->Plot()->frameGeometry().x() << " "
        << app.form->Plot()->frameGeometry().width();
    // A laptop's 800 pixels hold it with a window manager's title bar; Escape closes it. The
    // main window, of fixed size, asks for no maximise button.
    EXPECT_LE(app.form->Plot()->minimumSizeHint().height(), 800 - 60);
    app.form->Plot()->activateWindow();
    QTest::keyClick(app.form->Plot(), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(app.form->Plot()->isVisible());
    EXPECT_FALSE(app.form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

// The straight line's 95 % confidence band: around the line, narrowest near the points'
// middle, absent where the points lie exactly on their line.
TEST(Plot, ConfidenceBandAroundTheStraightLine) {
    App app;
    app.Start();
    app.TypeTable(SkewedRows());
    app.form->Ui().plotButton->click();
    Settle();
    const auto& first = app.form->Plot()->Charts()[0];
    ASSERT_TRUE(first.band->isVisible());
    const QList<QPointF> low = first.bandLow->points(), high = first.bandHigh->points();
    ASSERT_EQ(low.size(), high.size());
    ASSERT_GT(low.size(), 10);
    const PlotData& d = app.form->Plot()->Shown();
    double narrowest = HUGE_VAL, at = 0;
    for (qsizetype i = 0; i < low.size(); ++i) {
        const double line = low[i].x() * d.component[0].slope + d.component[0].intercept;
        EXPECT_NEAR((low[i].y() + high[i].y()) / 2, line, 1e-9);
        EXPECT_GT(high[i].y() - low[i].y(), 0);
        if (high[i].y() - low[i].y() < narrowest)
            narrowest = high[i].y() - low[i].y(), at = low[i].x();
    }
    EXPECT_NEAR(at, (0.5 + 1 + 2 + 3) / 4.0, 0.1);  // the mean of C2/C1
    // The second component lies exactly on its line: a band of no width.
    const auto& second = app.form->Plot()->Charts()[1];
    for (const QPointF& p : second.bandHigh->points())
        EXPECT_NEAR(p.y(), p.x() * d.component[1].slope + d.component[1].intercept, 1e-9);
}

// The check table under the charts: a line per complete row, the row beyond the tolerance
// marked by colour and «!», refreshed with the table; a row selected is ringed on both charts;
// its menu leaves it out; a screen reader reads it cell by cell.
TEST(Plot, TheCalibrationCheckUnderTheCharts) {
    App app;
    app.Start();
    app.TypeTable({{"2", "22", "1", "7"},
                   {"1", "12", "1", "6"},
                   {"1", "14", "2", "11"},
                   {"1", "17", "3", "16"},
                   {"2", "20", "2", "9"}});  // a mixture the others do not support
    app.form->ShowPlot();
    QApplication::processEvents();
    PlotWindow* plot = app.form->Plot();
    ASSERT_TRUE(plot);
    QTableWidget* t = plot->CheckTable();
    ASSERT_EQ(t->rowCount(), 5);
    int marked = 0;
    for (int i = 0; i < 5; ++i) {
        const bool out = plot->Checked().rows[static_cast<std::size_t>(i)].outside;
        EXPECT_EQ(t->item(i, 0)->text().endsWith("!"), out) << i;
        EXPECT_EQ(t->item(i, 1)->background().style() != Qt::NoBrush, out) << i;
        marked += out;
    }
    EXPECT_GE(marked, 1);
    EXPECT_EQ(t->item(4, 11)->text().toStdString(), "вне допуска");
    // Read cell by cell.
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(t);
    ASSERT_TRUE(table && table->tableInterface());
    EXPECT_EQ(table->text(QAccessible::Name).toStdString(), "Проверка калибровки");
    QAccessibleInterface* cell = table->tableInterface()->cellAt(0, 3);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->text(QAccessible::Name), t->item(0, 3)->text());
    // Selected: ringed where its points are.
    t->setCurrentCell(4, 0);
    QApplication::processEvents();
    const PlotPoint& p5 = *std::find_if(plot->Shown().component[0].points.begin(),
                                        plot->Shown().component[0].points.end(),
                                        [](const PlotPoint& p) { return p.row == 5; });
    bool ringed = false;
    for (QAbstractSeries* s : plot->Charts()[0].chart->series())
        if (auto* sc = qobject_cast<QScatterSeries*>(s); sc && sc->markerSize() == 18)
            ringed = sc->points() == QList<QPointF>{{p5.x, p5.y}};
    EXPECT_TRUE(ringed);
    // Its menu leaves it out; the table follows, the row greyed and marked.
    const QRect cellRect = t->visualItemRect(t->item(4, 2));
    const QPoint at = t->viewport()->mapTo(plot, cellRect.center());
    std::string chosen;
    QTimer pick;
    PickFirstMenuAction(pick, chosen);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, plot->mapToGlobal(at));
    QApplication::sendEvent(plot, &menuEvent);
    EXPECT_EQ(chosen, "Исключить строку из расчета");
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_TRUE(app.form->Grid()->Excluded(5));
    ASSERT_EQ(t->rowCount(), 5);
    EXPECT_TRUE(t->item(4, 0)->text().contains("×"));
    // The others hold without it; it stays marked, as the calibration does not support it.
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(plot->Checked().rows[i].Within()) << i;
    EXPECT_TRUE(plot->Checked().rows[4].outside);
}

// A sample whose ratio lies on the range's end within the engine's tolerance is inside on
// the plot, as it is in the calculation.
TEST(Plot, ASampleOnTheRangesEndIsInside) {
    CalibTable t;
    t.rows = {{"2", "22", "1", "7"},
              {"1", "12", "1", "6"},
              {"1", "14", "2", "11"},
              {"1", "17", "3", "16"}};
    const FittedCalibration fitted = FitCalibration(t);
    for (const auto& [c2, outside] : {std::pair{3 * (1 + 1e-12), false}, {3 * (1 + 1e-6), true}}) {
        const PlotData d = BuildPlotData(fitted, true, {true, 1, c2});
        EXPECT_EQ(d.component[0].sampleOutside, outside) << c2;
        EXPECT_EQ(SolutionOutside(fitted.Lines(), 1, c2), outside) << c2;
    }
}
