// The report from the window: refused before a calculation, saved as PDF, a failed save
// reported; and the last result copied as a spreadsheet row.
#include "report.h"

#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QProcess>
#include <QPushButton>

#include "app_fixture.h"
#include "cdf_writer.h"
#include "chromwindow.h"
#include "grid.h"
#include "scoped_hook.h"

TEST(Report, NothingBeforeACalculationAndTheReasonInTheStatusBar) {
    App app;
    app.Start();
    app.TypeTable(SkewedRows());
    int dialogs = 0;
    ScopedHook hook(app.form->ReportDialogHook(),
                    std::function<QString()>([&] { return ++dialogs, QString(); }));
    app.form->Ui().reportButton->click();
    app.form->SaveReport();
    QGuiApplication::clipboard()->setText("before");
    app.form->activateWindow();
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(app.Status(), "  Отчет будет после расчета: нажмите «Расчет».");
    QTest::keyClick(app.form->Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(app.Status(), "  Нечего копировать: нажмите «Расчет».");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "before");
}

TEST(Report, SavedAsPdfAndCopiedAsARow) {
    App app;
    app.Start();
    app.TypeTable(SkewedRows());
    app.Heights("40", "9");
    app.form->Ui().brokenItem.Action()->trigger();  // the broken line: 3.79 / 1.04, outside the
                                                    // range
    ASSERT_EQ(app.L3(), "= 3.79");

    app.form->activateWindow();
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(app.form->Grid(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(
        QGuiApplication::clipboard()->text().toStdString(),
        "40\t9\t3,79\t1,04\tЛоманая линия\tОтношение концентраций выходит за границы калибровки!"
        "\t1,06\t0,21");
    EXPECT_EQ(app.Status(), "  Результат скопирован");

    const QString pdf = app.dir.Path("отчет.pdf");
    QString chosen = pdf;
    ScopedHook hook(app.form->ReportDialogHook(), std::function<QString()>([&] { return chosen; }));
    app.form->SaveReport();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    text.waitForFinished(30000);
    const std::string t = text.readAllStandardOutput().toStdString();
    EXPECT_NE(t.find("C1 = 3,79 ± 1,06; C2 = 1,04 ± 0,21"), std::string::npos) << t;
    EXPECT_NE(t.find("Ломаная линия"), std::string::npos);

    // A directory that is not there: the failure is said, nothing is left behind.
    std::string line1, line2;
    app.Answer(1, &line1, &line2);
    chosen = app.dir.Path("нет/отчет.pdf");
    app.form->SaveReport();
    EXPECT_EQ(line1, "Файл не сохранен:");
    EXPECT_EQ(line2, "отчет.pdf");
}

// The copied row pasted into a spreadsheet set to Russian: every number reads as a number,
// also a height typed with a decimal point and a small result.
TEST(Report, TheCopiedRowIsNumbersToARussianSpreadsheet) {
    App app;
    app.Start();
    app.TypeTable({{"0,002", "0,022", "0,001", "0,007"},
                   {"0,001", "0,012", "0,001", "0,006"},
                   {"0,001", "0,014", "0,002", "0,011"},
                   {"0,001", "0,016", "0,003", "0,016"}});
    app.Heights("0.021", "0,0165");  // C1 = 0.0015, C2 = 0.003
    app.Calculate();
    ASSERT_EQ(app.L3(), "= 0.00150");  // three significant digits below 0.1
    app.form->activateWindow();
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    QTest::keyClick(app.form->Grid(), Qt::Key_C, Qt::ControlModifier);
    const QStringList cells = QGuiApplication::clipboard()->text().split('\t');
    ASSERT_EQ(cells.size(), 8);
    EXPECT_EQ(cells.mid(0, 4).join(' ').toStdString(), "0,021 0,0165 0,00150 0,00300");
    const QLocale russian(QLocale::Russian);
    for (int i = 0; i < 4; ++i) {
        bool number = false;
        russian.toDouble(cells[i], &number);
        EXPECT_TRUE(number) << cells[i].toStdString();
    }
}

// The report dialog: the sample's name typed, then «Сохранить в PDF...»; the name is on the
// page and is offered again next time.
TEST(Report, TheDialogTakesTheSampleName) {
    App app;
    app.Start();
    app.TypeTable(SkewedRows());
    app.Heights("26", "17");
    app.Calculate();
    const QString pdf = app.dir.Path("проба.pdf");
    ScopedHook hook(app.form->ReportDialogHook(), std::function<QString()>([&] { return pdf; }));
    OnNextModal([](QWidget* w) {
        auto* name = w->findChild<QLineEdit*>("sampleName");
        ASSERT_NE(name, nullptr);
        name->setText("Проба 17");
        QTest::mouseClick(w->findChild<QPushButton*>("savePdf"), Qt::LeftButton);
    });
    app.form->Ui().reportButton->click();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    text.waitForFinished(30000);
    EXPECT_NE(text.readAllStandardOutput().toStdString().find("Образец: Проба 17"),
              std::string::npos);
    EXPECT_EQ(app.form->ReportSample().toStdString(), "Проба 17");
    EXPECT_EQ(ProposedReportName("/lab/Смесь.dbp", QDate(2026, 12, 15)).toStdString(),
              "Смесь_2026-12-15.pdf");
}

// Rows keep their numbers in the table on the page, the one left out too; heights sent from a
// chromatogram name the file, both windows and each source, while the fields hold them.
TEST(Report, RowNumbersAndTheChromatogramTheHeightsCameFrom) {
    App app;
    app.Start();
    app.TypeTable({{"20", "41,83", "5", "11,45"},
                   {"20", "42,78", "10", "19,13"},
                   {"10", "23,07", "10", "16,90"},
                   {"10", "25,77", "20", "32,06"},
                   {"5", "16,10", "20", "30,75"},
                   {"15", "34,43", "15", "25,63"}});
    app.form->ToggleExcluded(4);
    ASSERT_TRUE(WriteCdf(app.dir.File("смесь.cdf"), Injection(30, 25, true, "Смесь")));
    app.form->ShowChromatograms({app.dir.Path("смесь.cdf")});
    ChromWindow* w = app.form->Chrom();
    ASSERT_TRUE(w);
    w->SetWindow(0, {2.0, 0.05});
    w->SetWindow(1, {2.16, 0.05});
    w->SetSource(1, HeightSource::Signal);
    ASSERT_TRUE(w->Model().Heights().h[0].ok && w->Model().Heights().h[1].ok)
        << w->Ui().status->text().toStdString();
    w->Ui().toCalculation->click();
    QApplication::processEvents();
    ReportData r;
    ASSERT_TRUE(app.form->CurrentReport(r));
    EXPECT_EQ(r.rowNumbers, (std::vector<int>{1, 2, 3, 5, 6}));
    const QByteArray pdf = ReportPdf(r);
    QFile f(app.dir.Path("r.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(pdf);
    f.close();
    QProcess text;
    text.start("pdftotext", {"-layout", f.fileName(), "-"});
    text.waitForFinished(30000);
    const std::string t = text.readAllStandardOutput().toStdString();
    for (const char* line : {"Хроматограмма смесь.cdf:\nH1 — окно 1,950–2,050 мин, таблица пиков;\n"
                             "H2 — окно 2,110–2,210 мин, сигнал\n",
                             "× 4"})
        EXPECT_NE(t.find(line), std::string::npos) << line << " in\n" << t;
    // The calibration check on its own page: every complete row, the one left out marked.
    EXPECT_NE(t.find("Проверка калибровки (допуск ± 15 %)"), std::string::npos) << t;
    EXPECT_NE(t.find("\f"), std::string::npos);  // a second page
    const std::string second = t.substr(t.find('\f'));
    for (const char* row : {"\n1 ", "\n2 ", "\n3 ", "\n4 ×", "\n5 ", "\n6 "})  // "4 ×" drawn
        EXPECT_NE(second.find(row), std::string::npos) << row << " in\n" << second;
    // Row numbers in the table's column: 1 2 3 5 6, no second 4.
    std::size_t fours = 0;
    const std::string first = t.substr(0, t.find('\f'));
    for (std::size_t at = first.find("\n4 "); at != std::string::npos;
         at = first.find("\n4 ", at + 1))
        ++fours;
    EXPECT_EQ(fours, 0u) << t;
    // Typed over, the heights are no longer the chromatogram's.
    app.Heights("30", "25,5");
    app.Calculate();
    ASSERT_TRUE(app.form->CurrentReport(r));
    EXPECT_TRUE(r.heightsFrom.isEmpty());
}
