// The chromatogram window with real clicks: files chosen in the dialog, peaks picked from the
// list and on the trace, heights into the calculation and into a calibration row, the windows
// kept for the next files and the next time.
#include <QAbstractButton>
#include <QAreaSeries>
#include <QChartView>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QThread>
#include <QTimer>
#include <QValueAxis>
#include <QWheelEvent>
#include <atomic>
#include <fstream>

#include "app_fixture.h"
#include "axis.h"
#include "cdf_writer.h"
#include "chromwindow.h"
#include "export_writer.h"
#include "uncertainty.h"

namespace {
// The next file dialog takes these files from the working directory.
void ChooseFiles(App& app, const QStringList& names) {
    TFileDialog::BeforeExec = [&app, names](QFileDialog& dlg) {
        QTimer::singleShot(30, &dlg, [&app, names, &dlg] {
            dlg.setDirectory(app.dir.Path());
            QStringList quoted;
            for (const QString& n : names) quoted << "\"" + n + "\"";
            dlg.findChild<QLineEdit*>("fileNameEdit")->setText(quoted.join(' '));
            static_cast<QDialog&>(dlg).accept();
        });
    };
}

QPoint OnTrace(ChromWindow* w, double minutes) {
    const QPointF at =
        w->Ui().chart->mapToPosition({minutes, w->Ui().axisY->min() + 1}, w->Ui().trace);
    return w->Ui().view->mapFromScene(w->Ui().chart->mapToScene(at));
}

// Until a fit running away from the window has come back.
void Fitted(const ChromWindow* w) {
    for (int i = 0; i < 4000 && w->Model().Busy(); ++i) QTest::qWait(5);
    ASSERT_FALSE(w->Model().Busy());
}

void HandleEvents() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

// The events in hand handled, and any measuring a chromatogram window has sent away come back
// and shown: on a loaded machine a worker's result can arrive after a fixed number of rounds.
void Settle() {
    HandleEvents();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (const auto* w = dynamic_cast<const ChromWindow*>(top); w && w->Model().Busy())
            Fitted(w);
    HandleEvents();
}

// The worked example's table with heights forty times larger, against which 1040 and 680
// give 2 and 3.
const std::vector<std::vector<QString>> kScaledTable = {{"2", "880", "1", "280"},
                                                        {"1", "480", "1", "240"},
                                                        {"1", "560", "2", "440"},
                                                        {"1", "640", "3", "640"}};

// The files chosen with the tool-bar button: the window that shows them.
ChromWindow* OpenFiles(App& app, const QStringList& names) {
    ChooseFiles(app, names);
    QTest::mouseClick(app.form->Ui().chromButton, Qt::LeftButton);
    Settle();
    return app.form->Chrom();
}
}  // namespace

TEST(ChromWindow, PeaksFromTheListAndTheTraceIntoTheCalculationAndARow) {
    App app;
    app.Start();
    app.TypeTable(kScaledTable);
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, true, "Смесь 1")));
    ASSERT_TRUE(WriteCdf(app.dir.File("b.cdf"), Injection(1200, 500, false, "Смесь 2")));
    ChromWindow* w = OpenFiles(app, {"a.cdf", "b.cdf"});
    ASSERT_TRUE(w && w->isVisible());
    EXPECT_EQ(w->windowTitle().toStdString(), "Хроматограмма — a.cdf");
    ASSERT_EQ(w->Ui().peakList->rowCount(), 2);
    EXPECT_EQ(w->Ui().peakList->item(1, 3)->text().toStdString(), "680");
    EXPECT_FALSE(w->Ui().toCalculation->isEnabled());  // no windows yet
    // The boxes start at the automatic choice; here the user takes the peak table's heights.
    EXPECT_EQ(w->Ui().sourceBox[0]->currentText().toStdString(), "автоматически");
    for (int k = 0; k < 2; ++k) w->SetSource(k, HeightSource::Table);

    // The list's first peak is «Пик 1»; the second peak clicked on the trace is «Пик 2».
    const QRect cell = w->Ui().peakList->visualItemRect(w->Ui().peakList->item(0, 1));
    QTest::mouseClick(w->Ui().peakList->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseClick(w->Ui().peakButton[0], Qt::LeftButton);
    QTest::mouseClick(w->Ui().view->viewport(), Qt::LeftButton, {}, OnTrace(w, 2.165));
    QTest::mouseClick(w->Ui().peakButton[1], Qt::LeftButton);
    Settle();
    ASSERT_TRUE(w->Model().Heights().h[0].ok && w->Model().Heights().h[1].ok)
        << w->Ui().status->text().toStdString();
    // The pair picked is shown close up, as «Пара» shows it.
    const std::pair picked{w->Ui().axisX->min(), w->Ui().axisX->max()};
    w->ShowWholeRun();
    w->ShowPair();
    EXPECT_EQ(picked, std::pair(w->Ui().axisX->min(), w->Ui().axisX->max()));
    // A window made from the list reaches the valleys around its peak: where the signal has
    // come back to the baseline before it (4.6 σ before the apex), and the valley between the
    // two at 2.08.
    EXPECT_EQ(w->Ui().heightLabel[0]->text().toStdString(),
              "H1 = 1040 (из таблицы пиков), 1,884–2,080 мин");
    EXPECT_NEAR(w->Model().Window(1).centre, 2.16, 1e-6);  // the table's peak nearest the click
    EXPECT_EQ(w->Ui().band[0]->name().toStdString(),
              "Пик 1 — таблица");  // said on the chart, whole
    QTest::mouseClick(w->Ui().toCalculation, Qt::LeftButton);
    Settle();
    EXPECT_EQ(U(app.form->H1Edit()->Text()), "1040");
    EXPECT_EQ(U(app.form->H2Edit()->Text()), "680");
    EXPECT_EQ(app.L3(), "= 2.00");
    EXPECT_EQ(app.L4(), "= 3.00");

    // The next file keeps the windows; without a peak table its heights come from the signal,
    // and a dragged range sets a window as well.
    QTest::mouseClick(w->Ui().next, Qt::LeftButton);
    Settle();
    EXPECT_EQ(w->windowTitle().toStdString(), "Хроматограмма — b.cdf");
    // The boxes keep the user's choice; this run alone gives its heights from the signal.
    EXPECT_EQ(w->Ui().sourceBox[0]->currentText().toStdString(), "из таблицы пиков");
    EXPECT_TRUE(w->Ui().status->text().startsWith("В файле нет таблицы пиков"))
        << w->Ui().status->text().toStdString();
    // The signal's baseline is drawn at the window's edges: windows dragged wide enough to
    // reach the baseline on both sides.
    for (int k = 0; k < 2; ++k) {
        const double centre = k ? 2.16 : 2.0;
        QTest::mousePress(w->Ui().view->viewport(), Qt::LeftButton, {}, OnTrace(w, centre - 0.075));
        QTest::mouseRelease(w->Ui().view->viewport(), Qt::LeftButton, {},
                            OnTrace(w, centre + 0.075));
        QTest::mouseClick(w->Ui().peakButton[k], Qt::LeftButton);
        Settle();
        EXPECT_NEAR(w->Model().Window(k).centre, centre, 0.005);
        EXPECT_NEAR(w->Model().Window(k).halfWidth, 0.075, 0.005);
    }
    ASSERT_TRUE(w->Model().Heights().h[0].ok && w->Model().Heights().h[1].ok)
        << w->Ui().status->text().toStdString();
    EXPECT_EQ(w->Model().Heights().h[0].source, HeightSource::Signal);
    EXPECT_NEAR(w->Model().Heights().h[0].height, 1200,
                12);  // within 1 %: the window is as dragged
    EXPECT_NEAR(w->Model().Heights().h[1].height, 500, 5);
    const std::string before = app.Row(5);
    app.form->Grid()->SetRow(5);
    QTest::mouseClick(w->Ui().toRow, Qt::LeftButton);
    Settle();
    EXPECT_EQ(app.Row(5), "|" + HeightText(w->Model().Heights().h[0].height, kCommaStyle) + "||" +
                              HeightText(w->Model().Heights().h[1].height, kCommaStyle))
        << "was " << before;
    EXPECT_EQ(app.Status(), "  Высоты записаны в строку 5 таблицы.");

    // Opened again for the same calibration, the windows are there.
    w->close();
    Settle();
    ChooseFiles(app, {"a.cdf"});
    app.form->activateWindow();
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(app.form->Grid(), Qt::Key_H, Qt::ControlModifier);
    Settle();
    ASSERT_TRUE(app.form->Chrom());
    EXPECT_TRUE(app.form->Chrom()->Model().HasWindow(0) && app.form->Chrom()->Model().HasWindow(1));
    EXPECT_NEAR(app.form->Chrom()->Model().Window(0).centre, 2.0, 0.005);
    // And the source the user chose with them: b.cdf, without a table, changed it for itself
    // alone.
    EXPECT_EQ(app.form->Chrom()->Model().Source(0), HeightSource::Table);
    EXPECT_EQ(app.form->Chrom()->Model().Heights().h[0].source, HeightSource::Table);
}

// The windows are the table's: set and sent, they follow it to its new name after «Сохранить
// как…», with the window open or not; set on a run only to look at it, they overwrite
// nothing until a height is sent.
TEST(ChromWindow, TheWindowsFollowTheTable) {
    App app;
    app.Start();
    app.TypeTable(kScaledTable);
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, true, "Смесь 1")));
    ChromWindow* w = OpenFiles(app, {"a.cdf"});
    ASSERT_TRUE(w);
    w->SetWindow(0, {2.0, 0.05});
    w->SetWindow(1, {2.16, 0.05});
    QTest::mouseClick(w->Ui().toCalculation, Qt::LeftButton);
    Settle();
    ASSERT_EQ(app.L3(), "= 2.00");
    w->SetWindow(0, {1.7, 0.05});  // looked at, never sent
    w->close();
    Settle();
    app.ChooseFile("renamed.dbp");
    app.form->Ui().saveAsItem.Action()->trigger();
    ASSERT_EQ(app.Title(), "Вирдан - renamed.dbp");
    w = OpenFiles(app, {"a.cdf"});
    ASSERT_TRUE(w);
    EXPECT_NE(w->Ui().heightLabel[0]->text().toStdString(), "H1: окно не задано");
    EXPECT_NEAR(w->Model().Window(0).centre, 2.0, 1e-9);
    EXPECT_NEAR(w->Model().Window(1).centre, 2.16, 1e-9);

    // Renamed with the window open: it stays, the calibration's under the new name.
    app.ChooseFile("again.dbp");
    app.form->Ui().saveAsItem.Action()->trigger();
    EXPECT_EQ(w->Calibration(), app.dir.Path("again.dbp"));
    EXPECT_EQ(OpenFiles(app, {"a.cdf"}), w);
    EXPECT_NEAR(ChromModel(app.dir.Path("again.dbp")).Window(0).centre, 2.0, 1e-9);
}

// The fit runs away from the window: while it runs the window says so and answers every key
// and click (here, the whole run shown and the heights' buttons disabled), and when it comes
// the heights are there.
TEST(ChromWindow, TheWindowAnswersWhileItFits) {
    App app;
    app.Start();
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, true, "Смесь 1")));
    ChromWindow* w = OpenFiles(app, {"a.cdf"});
    ASSERT_TRUE(w);
    std::atomic<bool> go{false};
    w->SetPairMeasure([&go](const Chromatogram& c, const std::array<PeakWindow, 2>& windows,
                            const std::array<HeightSource, 2>& sources) {
        // A fit is held, for a few seconds at most; the table's heights are not.
        for (int i = 0; i < 2500 && !go && sources[0] == HeightSource::Fit; ++i) QThread::msleep(2);
        return MeasurePair(c, windows.data(), sources.data());
    });
    w->SetWindow(0, {2.0, 0.05});
    w->SetWindow(1, {2.16, 0.05});
    w->ShowPair();
    w->SetSource(0, HeightSource::Fit);
    HandleEvents();  // the fit held: not Settle, which waits for it
    ASSERT_TRUE(w->Model().Busy());
    EXPECT_TRUE(w->Ui().busy->isVisible());
    EXPECT_EQ(w->Ui().heightLabel[1]->text().toStdString(), "H2: подгонка…");
    EXPECT_FALSE(w->Ui().toCalculation->isEnabled());
    QTest::mouseClick(w->Ui().whole, Qt::LeftButton);
    EXPECT_EQ(w->Ui().axisX->min(), w->Model().Read().chrom.times.front());
    EXPECT_TRUE(w->Model().Busy());
    go = true;
    Fitted(w);
    EXPECT_FALSE(w->Ui().busy->isVisible());
    ASSERT_TRUE(w->Model().Heights().Both()) << w->Ui().status->text().toStdString();
    EXPECT_EQ(w->Model().Heights().h[0].source, HeightSource::Fit);
    EXPECT_TRUE(w->Ui().toCalculation->isEnabled());
}

// The peak list gives the names the width they need, beside the numbers whole; a name longer
// than the window has room for is cut short, and its tooltip says it whole.
TEST(ChromWindow, PeakNamesHaveTheWidthTheyNeed) {
    App app;
    app.Start();
    CdfSpec spec = Injection(1040, 680, true, "Смесь 1");
    spec.peaks = std::vector<CdfPeak>{{"Indeno(1,2,3-cd)pyrene", 120, 3584763.5},
                                      {"Флуорантен", 129.6, 2458113.25}};
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), spec));
    const std::string longName = "Dibenz(a,h)anthracene+benzo-gh";  // 30 bytes, the file's most
    spec.peaks->front().name = longName;
    ASSERT_TRUE(WriteCdf(app.dir.File("b.cdf"), spec));
    ChromWindow* w = OpenFiles(app, {"a.cdf", "b.cdf"});
    ASSERT_TRUE(w);
    w->resize(940, 620);  // as wide as it opens beside the main window at 1280×800
    Settle();
    QTableWidget* list = w->Ui().peakList;
    const auto columns = [list] {
        int sum = 0;
        for (int c = 0; c < list->columnCount(); ++c) sum += list->columnWidth(c);
        return sum;
    };
    EXPECT_GE(list->columnWidth(1),
              list->fontMetrics().horizontalAdvance("Indeno(1,2,3-cd)pyrene"));
    EXPECT_LE(columns(), list->viewport()->width());
    QTest::mouseClick(w->Ui().next, Qt::LeftButton);
    Settle();
    EXPECT_LT(list->columnWidth(1),
              list->fontMetrics().horizontalAdvance(QString::fromStdString(longName)));
    EXPECT_LE(columns(), list->viewport()->width());  // the numbers stay whole
    EXPECT_EQ(list->item(0, 1)->toolTip().toStdString(), longName);
    EXPECT_GE(w->Ui().view->width(), w->Ui().view->minimumWidth());
}

// A file that is no chromatogram: its message, and nothing in the fields or the table.
TEST(ChromWindow, ABadFileChangesNothing) {
    App app;
    app.Start();
    std::ofstream(app.dir.File("x.cdf")) << "H1;H2\n1;2\n";
    ChooseFiles(app, {"x.cdf"});
    QTest::mouseClick(app.form->Ui().chromButton, Qt::LeftButton);
    Settle();
    ChromWindow* w = app.form->Chrom();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Ui().status->text().toStdString(),
              "Файл x.cdf не является файлом хроматограммы AIA (netCDF) или ее текстовой "
              "выгрузкой: в заголовке таблицы (строка 1: «H1; H2») нет столбца времени.");
    EXPECT_FALSE(w->Ui().toCalculation->isEnabled());
    EXPECT_FALSE(w->Ui().toRow->isEnabled());
    EXPECT_EQ(U(app.form->H1Edit()->Text()), "");
}

// Heights sent into a row that has some already replace them only when the user says so,
// after a question that names the row and both pairs of heights; an empty row is filled at once.
TEST(ChromWindow, AFilledRowIsReplacedOnlyWhenTheUserSaysSo) {
    App app;
    app.Start();
    app.TypeTable({{"2", "880", "1", "280"}, {"1", "480", "1", "240"}});
    app.TypeCell(1, 6, "33");  // only H1 in row 6, only H2 in row 7
    app.TypeCell(3, 7, "44");
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, true, "Смесь 1")));
    ChooseFiles(app, {"a.cdf"});
    QTest::mouseClick(app.form->Ui().chromButton, Qt::LeftButton);
    Settle();
    ChromWindow* w = app.form->Chrom();
    ASSERT_TRUE(w);
    for (int k = 0; k < 2; ++k) {
        w->SelectPeakRow(k);
        w->AssignSelection(k);
    }
    ASSERT_TRUE(w->Ui().toRow->isEnabled()) << w->Ui().status->text().toStdString();
    // Windows given wide enough to overlap are narrowed to the midpoint, said once, and each
    // still takes its own peak.
    w->SetWindow(0, {2.0, 0.2});
    w->SetWindow(1, {2.16, 0.2});
    const QString said = w->Ui().status->text();
    EXPECT_EQ(said.count("Окна пиков перекрывались"), 1) << said.toStdString();
    EXPECT_EQ(w->Model().Heights().h[0].height, 1040);
    EXPECT_EQ(w->Model().Heights().h[1].height, 680);
    const struct {
        int button;  // 0: no question expected
        int row;
        std::string after, asked;
    } cases[] = {{2, 1, "2|880|1|280", "880 и 280"},
                 {1, 1, "2|1040|1|680", "880 и 280"},
                 {0, 4, "|1040||680", ""},
                 {2, 6, "|33||", "33 и "},
                 {2, 7, "|||44", " и 44"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        std::string asked;
        if (c.button)
            OnNextModal([&](QWidget* w) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box) return;
                asked = (box->text() + "|" + box->informativeText()).toStdString();
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == (c.button == 1 ? "Заменить" : "Отменить")) b->click();
            });
        app.form->Grid()->SetRow(c.row);
        QTest::mouseClick(w->Ui().toRow, Qt::LeftButton);
        Settle();
        if (c.button) {
            EXPECT_EQ(asked, "В строке " + std::to_string(c.row) + " уже есть высоты " + c.asked +
                                 ".|Заменить их высотами 1040 и 680 из хроматограммы?");
        }
        EXPECT_EQ(app.Row(c.row), c.after);
        // Written: the next mixture's heights go into the next row; refused: the row stays.
        EXPECT_EQ(app.form->Grid()->Row(), c.button == 2 ? c.row : c.row + 1);
    }
}

// «Разделение пиков» chosen in one box takes both windows: each label gives the fitted height
// with its uncertainty and the window's signal height beside it, the fitted peaks are drawn,
// and the heights go to the calculation as the fit gave them.
TEST(ChromWindow, BothWindowsTakeTheFitTogether) {
    App app;
    app.Start();
    app.TypeTable(kScaledTable);
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, true, "Смесь 1")));
    ChromWindow* w = OpenFiles(app, {"a.cdf"});
    ASSERT_TRUE(w);
    w->SetWindow(0, {2.0, 0.05});
    w->SetWindow(1, {2.16, 0.05});
    QComboBox* box = w->Ui().sourceBox[1];
    ASSERT_EQ(box->count(), 4);
    box->setCurrentIndex(3);
    emit box->activated(3);
    Fitted(w);
    EXPECT_EQ(w->Ui().sourceBox[0]->currentText().toStdString(), "разделение пиков");
    EXPECT_EQ(w->Model().Source(0), HeightSource::Fit);
    const ChromModel::Measured& m = w->Model().Heights();
    ASSERT_TRUE(m.Both()) << w->Ui().status->text().toStdString();
    EXPECT_TRUE(m.fit.ok);
    for (int k = 0; k < 2; ++k) {
        const QString label = w->Ui().heightLabel[k]->text();
        EXPECT_TRUE(label.contains(" ± ") && label.contains("(разделение пиков; по сигналу ") &&
                    label.contains(" шума)"))  // how well the fit describes the signal
            << label.toStdString();
        EXPECT_NEAR(m.h[k].height, k ? 680 : 1040, 0.1);
    }
    EXPECT_TRUE(w->Origin().contains("мин, разделение пиков")) << w->Origin().toStdString();
    QTest::mouseClick(w->Ui().toCalculation, Qt::LeftButton);
    Settle();
    EXPECT_EQ(app.L3(), "= 2.00");
    EXPECT_EQ(app.L4(), "= 3.00");
    // The fitted heights' uncertainty is in U, and the status line and tooltip say so; typed
    // over, the heights are the user's and U is the calibration's alone.
    EXPECT_NE(app.Status().find(kWithHeightsNote), std::string::npos) << app.Status();
    EXPECT_TRUE(app.form->Ui().u1Result->toolTip().contains("с неопределенностью высот подгонки"));
    app.Heights("1040", "681");
    app.Calculate();
    EXPECT_EQ(app.Status().find(kWithHeightsNote), std::string::npos) << app.Status();
    EXPECT_FALSE(app.form->Ui().u1Result->toolTip().contains("высот подгонки"));
    // Back to the table in one box: both leave the fit.
    w->SetSource(0, HeightSource::Table);
    EXPECT_EQ(w->Model().Source(1), HeightSource::Table);
    EXPECT_FALSE(w->Model().Heights().fit.ok);
}

// Each window keeps to its own decimal mark: the heights a chromatogram sends read with the main
// window's point in its fields and with a cell's comma in the table; the chromatogram window's
// figures of a fitted pair have its comma.
TEST(ChromWindow, EachWindowKeepsItsDecimalMark) {
    App app;
    app.Start();
    app.TypeTable(kScaledTable);
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040.5, 680.25, true, "Смесь 1")));
    ChromWindow* w = OpenFiles(app, {"a.cdf"});
    ASSERT_TRUE(w);
    w->SetWindow(0, {2.0, 0.05});
    w->SetWindow(1, {2.16, 0.05});
    for (int k = 0; k < 2; ++k) w->SetSource(k, HeightSource::Table);
    Settle();
    QTest::mouseClick(w->Ui().toCalculation, Qt::LeftButton);
    Settle();
    EXPECT_EQ(U(app.form->H1Edit()->Text()), "1040.5");
    EXPECT_EQ(U(app.form->H2Edit()->Text()), "680.25");
    EXPECT_EQ(app.L3(), "= 2.00");
    app.form->Grid()->SetRow(5);
    QTest::mouseClick(w->Ui().toRow, Qt::LeftButton);
    Settle();
    EXPECT_EQ(app.Row(5), "|1040,5||680,25");

    w->SetSource(0, HeightSource::Fit);
    Settle();
    ASSERT_TRUE(w->Model().Heights().fit.ok) << w->Ui().status->text().toStdString();
    const QString figures = w->Ui().status->text().split('\n').first();
    const QRegularExpression commas(
        "^t1 = 2,0\\d\\d мин, W½1 = 0,\\d{3} мин, S1 = \\d+(,\\d+)?; "
        "t2 = 2,1\\d\\d мин, W½2 = 0,\\d{3} мин, S2 = \\d+(,\\d+)?; Rs = \\d,\\d\\d$");
    EXPECT_TRUE(commas.match(figures).hasMatch()) << figures.toStdString();
}

// The chart as a chromatographer reads it: the time axis from the run's first to its last
// sample, the signal from what is shown, large numbers with a power of ten in the title; the
// wheel zooms about the cursor, «Пара» (Z) shows both windows close up, Home the whole run;
// Alt+1 and Alt+2 take the list's selected row; a message moves no control; the heights'
// unit is named, and a table in another unit is said.
TEST(ChromWindow, ZoomAxesKeysAndUnits) {
    App app;
    app.Start();
    const CdfSpec big = Injection(1.5e8, 1e8, true, "Большие");
    CdfSpec scaled = Injection(1040, 680, true, "Другие единицы");
    for (CdfPeak& p : *scaled.peaks) p.height *= 1e6;  // the table in another unit
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, true, "Смесь 1")));
    ASSERT_TRUE(WriteCdf(app.dir.File("big.cdf"), big));
    ASSERT_TRUE(WriteCdf(app.dir.File("scaled.cdf"), scaled));
    ChromWindow* w = OpenFiles(app, {"a.cdf", "big.cdf", "scaled.cdf"});
    ASSERT_TRUE(w);
    const ChromWindow::Parts& ui = w->Ui();
    const auto& t = w->Model().Read().chrom.times;
    EXPECT_EQ(ui.axisX->min(), t.front());
    EXPECT_EQ(ui.axisX->max(), t.back());
    EXPECT_GE(ui.axisY->min(), 0);  // the data never go below 50
    EXPECT_LE(ui.axisY->min(), 50);
    EXPECT_GE(ui.axisY->max(), 1040 + 50 + 20 * 2);
    EXPECT_EQ(ui.axisY->titleText().toStdString(), "Сигнал, mV");
    EXPECT_EQ(ui.peakList->horizontalHeaderItem(3)->text().toStdString(), "Высота, mV");

    // The wheel, one notch in about 2.0 min: 0.8 of the range, 2.0 where it was.
    const QPointF at = ui.chart->mapToPosition({2.0, 500}, ui.trace);
    const QPoint pixel = ui.view->mapFromScene(ui.chart->mapToScene(at));
    QWheelEvent wheel(pixel, ui.view->viewport()->mapToGlobal(pixel), {}, {0, 120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ui.view->viewport(), &wheel);
    const double span = t.back() - t.front();
    EXPECT_NEAR(ui.axisX->max() - ui.axisX->min(), 0.8 * span, 1e-9);
    EXPECT_NEAR((2.0 - ui.axisX->min()) / (ui.axisX->max() - ui.axisX->min()),
                (2.0 - t.front()) / span, 0.01);

    // A message comes and goes; nothing moves.
    const QRect before = ui.peakButton[0]->geometry(), calc = ui.toCalculation->geometry();
    ui.peakList->setCurrentCell(-1, -1);
    w->AssignSelection(0);  // nothing selected: the message
    Settle();
    ASSERT_FALSE(ui.status->text().isEmpty());
    EXPECT_EQ(ui.peakButton[0]->geometry(), before);
    EXPECT_EQ(ui.toCalculation->geometry(), calc);

    // The keyboard: the list's rows by the arrows, Alt+1 and Alt+2, then Z.
    w->activateWindow();
    ui.peakList->setFocus();
    ui.peakList->setCurrentCell(0, 1);
    QTest::keyClick(w, Qt::Key_1, Qt::AltModifier);
    QTest::keyClick(ui.peakList, Qt::Key_Down);
    QTest::keyClick(w, Qt::Key_2, Qt::AltModifier);
    Settle();
    ASSERT_TRUE(w->Model().HasWindow(0) && w->Model().HasWindow(1));
    EXPECT_NEAR(w->Model().Window(0).centre, 2.0, 1e-6);
    EXPECT_NEAR(w->Model().Window(1).centre, 2.16, 1e-6);
    QTest::keyClick(w, Qt::Key_Z);
    const double from = w->Model().Window(0).From(), to = w->Model().Window(1).To();
    EXPECT_NEAR(ui.axisX->min(), from - (to - from) / 2, 1e-9);
    EXPECT_NEAR(ui.axisX->max(), to + (to - from) / 2, 1e-9);
    // A drag with the right button moves the range by the distance dragged.
    const double pairFrom = ui.axisX->min(), pairSpan = ui.axisX->max() - ui.axisX->min();
    const QPoint middle = ui.view->viewport()->rect().center();
    QTest::mousePress(ui.view->viewport(), Qt::RightButton, {}, middle);
    QTest::mouseMove(ui.view->viewport(), middle - QPoint(100, 0));
    QTest::mouseRelease(ui.view->viewport(), Qt::RightButton, {}, middle - QPoint(100, 0));
    EXPECT_NEAR(ui.axisX->min() - pairFrom, 100 * pairSpan / ui.chart->plotArea().width(), 1e-9);
    EXPECT_NEAR(ui.axisX->max() - ui.axisX->min(), pairSpan, 1e-9);
    QTest::keyClick(w, Qt::Key_Home);
    EXPECT_EQ(ui.axisX->min(), t.front());
    EXPECT_EQ(ui.axisX->max(), t.back());

    // Large numbers: a power of ten in the title; a table in another unit said so.
    QTest::mouseClick(ui.next, Qt::LeftButton);
    Settle();
    EXPECT_EQ(ui.axisY->titleText().toStdString(), "Сигнал, ×10⁸ mV");
    EXPECT_LT(ui.axisY->max(), 10);
    EXPECT_EQ(ui.peakList->horizontalHeaderItem(3)->text().toStdString(), "Высота, mV");
    QTest::mouseClick(ui.next, Qt::LeftButton);
    Settle();
    EXPECT_EQ(ui.peakList->horizontalHeaderItem(3)->text().toStdString(), "Высота (ед. таблицы)");
    EXPECT_TRUE(ui.status->text().contains(
        "Высоты таблицы пиков примерно в 1000000 раз больше сигнала: таблица и сигнал в разных "
        "единицах."))
        << ui.status->text().toStdString();
}

// Stepping between files whose scales differ by a million, both ways, zoomed in and out: no
// axis ever holds more than a few dozen ticks, not even between setting its range and its
// interval (the chart builds every tick the moment either changes).
TEST(ChromWindow, AxesNeverHoldThousandsOfTicks) {
    App app;
    app.Start();
    TwoPeaks small;  // 6 401 points of a few units
    small.h1 = 1.2, small.h2 = 0.8, small.base0 = 0.01, small.slope = 0.002;
    CdfSpec fine;
    fine.signal = Sample(small, 0.005, 32.0);
    fine.interval = 0.3;
    fine.detectorUnit = "V";
    TwoPeaks large;  // 152 points near a million
    large.h1 = 1.6e6, large.h2 = 9e5, large.base0 = 2e4, large.slope = 1e3, large.sigma = 0.2;
    large.t1 = 6, large.t2 = 7.5;
    CdfSpec coarse;
    coarse.signal = Sample(large, 0.1, 15.1);
    coarse.interval = 6;
    coarse.detectorUnit = "MicroVolts";
    ASSERT_TRUE(WriteCdf(app.dir.File("fine.cdf"), fine));
    ASSERT_TRUE(WriteCdf(app.dir.File("coarse.cdf"), coarse));
    ChromWindow* w = OpenFiles(app, {"coarse.cdf", "fine.cdf"});
    ASSERT_TRUE(w);
    const ChromWindow::Parts& ui = w->Ui();
    double most = 0;
    for (QValueAxis* axis : {ui.axisX, ui.axisY}) {
        const auto watch = [&most, axis] { most = std::max(most, TicksHeld(axis)); };
        QObject::connect(axis, &QValueAxis::rangeChanged, w, watch);
        QObject::connect(axis, &QValueAxis::tickIntervalChanged, w, watch);
        QObject::connect(axis, &QValueAxis::tickTypeChanged, w, watch);
    }
    for (int round = 0; round < 3; ++round) {
        for (QPushButton* step : {ui.next, ui.previous}) {
            w->ZoomAt(w->Model().Read().chrom.times.front(), 1e-3);  // as far in as it goes
            QTest::mouseClick(step, Qt::LeftButton);
            Settle();
            EXPECT_LE(most, 40) << round;
            QTest::keyClick(w, Qt::Key_Home);
            QTest::mouseClick(step == ui.next ? ui.previous : ui.next, Qt::LeftButton);
            Settle();
            EXPECT_LE(most, 40) << round;
        }
    }
    EXPECT_GT(most, 2);
    const auto& t = w->Model().Read().chrom.times;
    EXPECT_EQ(ui.axisX->min(), t.front());
    EXPECT_EQ(ui.axisX->max(), t.back());
}

// A text export of several channels asks which one to show, by the names the file gives them;
// the window names the channel in its title, shows its trace and its own peak table, and the
// next file of the series shows the channel of that name without asking. Declining shows
// nothing, and says why.
TEST(ChromWindow, AFileOfSeveralChannelsAsksWhichAndNamesIt) {
    App app;
    app.Start();
    const std::vector<ExportChannel> channels = {{"Detector A-Ch1", 1040, 680},
                                                 {"Detector B-Ch1", 2080, 1360}};
    std::ofstream(app.dir.File("one.txt"), std::ios::binary)
        << SectionedExport("Смесь 1", channels);
    std::ofstream(app.dir.File("two.txt"), std::ios::binary)
        << SectionedExport("Смесь 2", channels);
    {
        ChannelAnswer answer("Detector B-Ch1");
        ChromWindow* w = OpenFiles(app, {"one.txt", "two.txt"});
        ASSERT_TRUE(w && w->isVisible());
        EXPECT_EQ(answer.asked, 1);
        EXPECT_EQ(answer.label.toStdString(),
                  "В файле one.txt несколько каналов детектора. Какой показать? "
                  "Detector A-Ch1|Detector B-Ch1");
        EXPECT_EQ(w->windowTitle().toStdString(), "Хроматограмма — one.txt (Detector B-Ch1)");
        ASSERT_EQ(w->Ui().peakList->rowCount(), 2);
        EXPECT_EQ(w->Ui().peakList->item(0, 3)->text().toStdString(), "2080");
        EXPECT_EQ(w->Ui().peakList->item(1, 3)->text().toStdString(), "1360");
        QTest::mouseClick(w->Ui().next, Qt::LeftButton);
        Settle();
        EXPECT_EQ(answer.asked, 1);
        EXPECT_EQ(w->windowTitle().toStdString(), "Хроматограмма — two.txt (Detector B-Ch1)");
        EXPECT_EQ(w->Model().Read().chrom.sampleName, "Смесь 2");
    }
    ChannelAnswer decline("");
    ChromWindow* w = OpenFiles(app, {"one.txt"});
    EXPECT_EQ(decline.asked, 1);  // files opened anew are asked about anew
    EXPECT_EQ(w->windowTitle().toStdString(), "Хроматограмма — one.txt");
    EXPECT_EQ(w->Ui().status->text().toStdString(),
              "В файле one.txt несколько каналов детектора: 1 — «Detector A-Ch1», 2 — «Detector "
              "B-Ch1».");
    EXPECT_EQ(w->Ui().peakList->rowCount(), 0);
    EXPECT_FALSE(w->Ui().toCalculation->isEnabled());
}

// Escape closes the window from wherever the focus is, except where the focused control uses
// the key itself: in a source box's open list it closes the list, and the window, its windows
// and heights stay.
TEST(ChromWindow, EscapeClosesTheWindowButFirstAnOpenList) {
    App app;
    app.Start();
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, true, "Смесь 1")));
    ChromWindow* w = OpenFiles(app, {"a.cdf"});
    ASSERT_TRUE(w && w->isVisible());
    const ChromWindow::Parts& ui = w->Ui();
    w->activateWindow();
    ui.sourceBox[0]->setFocus();
    QTest::mouseClick(ui.sourceBox[0], Qt::LeftButton);
    Settle();
    ASSERT_TRUE(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(QApplication::activePopupWidget());
    ASSERT_EQ(app.form->Chrom(), w);
    EXPECT_TRUE(w->isVisible());

    // Each time a window of its own: the one closed is gone.
    const struct {
        const char* focus;
        QWidget* (*widget)(const ChromWindow::Parts&);
    } places[] = {
        {"the peak list", [](const ChromWindow::Parts& p) -> QWidget* { return p.peakList; }},
        {"a source box", [](const ChromWindow::Parts& p) -> QWidget* { return p.sourceBox[1]; }},
        {"a button", [](const ChromWindow::Parts& p) -> QWidget* { return p.peakButton[0]; }},
        {"the chart", [](const ChromWindow::Parts& p) -> QWidget* { return p.view; }}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.focus);
        w = OpenFiles(app, {"a.cdf"});
        ASSERT_TRUE(w && w->isVisible());
        w->activateWindow();
        QWidget* focus = p.widget(w->Ui());
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Escape);
        Settle();
        EXPECT_FALSE(app.form->Chrom() && app.form->Chrom()->isVisible());
    }
}

// A message longer than the area's three lines (the file's note, the windows narrowed, then a
// line for each height, at the window's least width) can be read whole: the area scrolls, and
// nothing around it moves from where it stood beside a short message.
TEST(ChromWindow, AMessageOfManyLinesIsReadWholeAndMovesNothing) {
    App app;
    app.Start();
    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, false, "Смесь 1")));
    ChromWindow* w = OpenFiles(app, {"a.cdf"});
    ASSERT_TRUE(w && w->isVisible());
    w->resize(w->minimumSizeHint().width(), w->height());
    const ChromWindow::Parts& ui = w->Ui();
    // The second from a peak table the file does not have: the note says so.
    w->SetSource(0, HeightSource::Signal);
    w->SetSource(1, HeightSource::Table);
    w->SetWindow(0, PeakWindow{2.0, 0.05});
    w->SetWindow(1, PeakWindow{2.16, 0.05});
    Fitted(w);
    Settle();
    ASSERT_TRUE(w->Model().Heights().Both()) << ui.status->text().toStdString();
    const QPoint button = ui.toCalculation->mapTo(w, QPoint());
    const int view = ui.view->height();

    // Two windows on the baseline after both peaks, overlapping.
    w->SetWindow(0, PeakWindow{3.0, 0.1});
    w->SetWindow(1, PeakWindow{3.1, 0.1});
    Fitted(w);
    Settle();
    ASSERT_GT(ui.status->heightForWidth(ui.status->width()),
              3 * ui.status->fontMetrics().lineSpacing() + 4)
        << ui.status->text().toStdString();
    EXPECT_GE(ui.status->height(), ui.status->heightForWidth(ui.status->width()));
    EXPECT_EQ(ui.toCalculation->mapTo(w, QPoint()), button);
    EXPECT_EQ(ui.view->height(), view);
}
