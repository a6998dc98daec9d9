// «Калибровка по хроматограммам» with the real runs of eight mixtures: six standards into the
// table in one pass and the two samples after them, in the window, the CSV and the report; a
// replicate, a file that gives no heights, a list longer than the table, a stop half-way.
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

#include "app_fixture.h"
#include "export_writer.h"
#include "file_helpers.h"
#include "gridfile.h"
#include "sequencewindow.h"

namespace {
QString Fixture(const QString& name) {
    return QString(VIRDAN_MIXTURES) + "/" + name;
}

// The next file dialog takes these files from the folder.
void ChooseFiles(const QString& folder, const QStringList& names) {
    TFileDialog::BeforeExec = [folder, names](QFileDialog& dlg) {
        QTimer::singleShot(30, &dlg, [folder, names, &dlg] {
            dlg.setDirectory(folder);
            QStringList quoted;
            for (const QString& n : names) quoted << "\"" + n + "\"";
            dlg.findChild<QLineEdit*>("fileNameEdit")->setText(quoted.join(' '));
            static_cast<QDialog&>(dlg).accept();
        });
    };
}

const QStringList kStandards = {"mix_02_10.cdf", "mix_05_05.cdf", "mix_10_03.cdf",
                                "mix_20_30.cdf", "mix_30_15.cdf", "mix_15_20.cdf"};

SequenceWindow* Open(App& app) {
    QTest::mouseClick(app.form->Ui().sequenceButton, Qt::LeftButton);
    QApplication::processEvents();
    return app.form->Sequence();
}

// Both peaks picked on the first standard in the chromatogram window, as a user clicks them.
void PickPeaks(App& app, SequenceWindow* s) {
    if (s->Standards().empty())
        app.form->ShowChromatograms({Fixture(kStandards[0])});
    else
        s->Ui().windows->click();
    ChromWindow* chrom = app.form->Chrom();
    ASSERT_TRUE(chrom);
    chrom->SelectAt(22.08);
    chrom->AssignSelection(0);
    chrom->SelectAt(25.02);
    chrom->AssignSelection(1);
    s->Ui().work->Wait();
}

std::string Cell(QTableWidget* t, int row, int col) {
    const QTableWidgetItem* i = t->item(row, col);
    return i ? i->text().toStdString() : "<none>";
}

std::string Pdf(const QByteArray& bytes, const QString& path) {
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    f.close();
    QProcess text;
    text.start("pdftotext", {"-layout", path, "-"});
    text.waitForFinished(30000);
    return text.readAllStandardOutput().toStdString();
}
}  // namespace

// The six files chosen at once, their amounts guessed from their names, both peaks picked
// once: six rows in the table, the plot following; the samples come back near 3 / 25 and
// 25 / 1 mM with their U and the out-of-range warning, in the window, in the CSV (which is
// what --batch writes for them) and in the report.
TEST(Sequence, SixMixturesIntoTheTableInOnePassAndTheSamplesAfterThem) {
    App app;
    app.Start();
    app.form->ShowPlot();
    SequenceWindow* s = Open(app);
    ASSERT_TRUE(s && s->isVisible());
    ChooseFiles(Fixture(""), kStandards);
    s->Ui().add->click();
    ASSERT_EQ(s->Standards().size(), 6u);
    EXPECT_NE(s->Message().indexOf("Окна пиков не заданы"), -1) << s->Message().toStdString();
    PickPeaks(app, s);
    QTableWidget* t = s->Ui().standardTable;
    const char* rows[6][5] = {
        {"1", "2", "10", "2,06185", "3,94864"}, {"2", "5", "5", "5,17755", "2,0149"},
        {"3", "10", "3", "10,143", "1,20176"},  {"4", "20", "30", "20,4163", "11,8737"},
        {"5", "30", "15", "30,525", "5,94684"}, {"6", "15", "20", "15,2789", "7,94215"}};
    for (int r = 0; r < 6; ++r) {
        EXPECT_EQ(Cell(t, r, 0), rows[r][0]);
        for (int c = 1; c < 5; ++c) EXPECT_EQ(Cell(t, r, c + 2), rows[r][c]) << r << ":" << c;
        EXPECT_EQ(Cell(t, r, 7), "сигнал");
    }
    EXPECT_EQ(Cell(t, 0, 2), "mixture C1 2 mM, C2 10 mM");

    std::string asked;
    app.AnswerBox("Записать", &asked);
    s->Ui().toTable->click();
    EXPECT_EQ(asked.substr(0, asked.find('|')),
              "Записать 6 смесей в таблицу калибровки: строки 1–6?");
    EXPECT_NE(asked.find("взяты из их имен: верны ли они?"), std::string::npos) << asked;
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(app.Row(r + 1),
                  std::string(rows[r][1]) + "|" + rows[r][3] + "|" + rows[r][2] + "|" + rows[r][4]);
    EXPECT_EQ(app.Row(7), "|||");
    EXPECT_TRUE(app.form->Table().Modified());
    QApplication::processEvents();
    EXPECT_EQ(app.form->Plot()->Checked().rows.size(), 6u);

    ChooseFiles(Fixture(""), {"mix_03_25.cdf", "mix_25_01.cdf"});
    s->Ui().samples->click();
    s->Ui().work->Wait();
    QTableWidget* out = s->Ui().sampleTable;
    ASSERT_EQ(out->rowCount(), 2);
    const char* results[2][3] = {{"mix_03_25.cdf", "2,96 ± 0,13", "24,87 ± 0,65"},
                                 {"mix_25_01.cdf", "24,87 ± 0,62", "0,958 ± 0,20"}};
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(Cell(out, r, 0), results[r][0]);
        EXPECT_EQ(Cell(out, r, 4), results[r][1]);
        EXPECT_EQ(Cell(out, r, 5), results[r][2]);
        EXPECT_EQ(Cell(out, r, 6),
                  "Отношение концентраций выходит за границы калибровки! Высоты по сигналу: "
                  "пики отделены.");
    }

    // The CSV is the batch's: the same bytes --batch writes for these files and this table.
    const QString csv = app.dir.Path("образцы.csv");
    ASSERT_TRUE(s->SaveSamples(csv));
    ASSERT_TRUE(WriteDataFile(app.form->Grid(), app.dir.File("t.dbp").c_str()));
    QProcess batch;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("DISPLAY");
    env.remove("QT_QPA_PLATFORM");
    batch.setProcessEnvironment(env);
    batch.start(VIRDAN_EXE,
                {"--batch", Fixture("mix_03_25.cdf"), Fixture("mix_25_01.cdf"), "--peaks",
                 "22.08,25.02", "--table", app.dir.Path("t.dbp"), "--uncertainty"});
    ASSERT_TRUE(batch.waitForFinished(30000));
    const std::string written = ReadBytes(csv.toStdString());
    // And the table saved is the data file --standards writes from the same standards.
    std::string list;
    for (int r = 0; r < 6; ++r)
        list += Fixture(kStandards[r]).toStdString() + ";" + rows[r][1] + ";" + rows[r][2] + "\n";
    WriteBytes(app.dir.File("std.csv"), list);
    QProcess standards;
    standards.setProcessEnvironment(env);
    standards.start(VIRDAN_EXE, {"--standards", app.dir.Path("std.csv"), "--peaks", "22.08,25.02",
                                 "--output", app.dir.Path("s.dbp")});
    ASSERT_TRUE(standards.waitForFinished(30000));
    EXPECT_EQ(standards.exitCode(), 0) << standards.readAllStandardError().toStdString();
    EXPECT_EQ(ReadBytes(app.dir.File("s.dbp")), ReadBytes(app.dir.File("t.dbp")));
    EXPECT_EQ(written, batch.readAllStandardOutput().toStdString());
    EXPECT_NE(written.find("mix_03_25.cdf;3,08379;9,86156;2,96;24,87;"), std::string::npos)
        << written;

    SequenceReport r;
    ASSERT_TRUE(s->MakeSequenceReport(r));
    const std::string page = Pdf(SequenceReportPdf(r), app.dir.Path("r.pdf"));
    for (const char* text : {"калибровка по хроматограммам", "mix_20_30.cdf", "20,4163",
                             "Проверка калибровки", "2,96 ± 0,13", "24,87 ± 0,65", "24,87 ± 0,62",
                             "0,958 ± 0,20", "выходит за границы калибровки"})
        EXPECT_NE(page.find(text), std::string::npos) << text << " in\n" << page;
}

// Two files of one mixture are one row of their mean heights; a file cut short is named and
// left out, its mixture with it; the rows typed before are named in the question, and those
// past the new rows are cleared, so that no old mixture stays in the new calibration.
TEST(Sequence, AReplicateIsOneRowAndAFileThatGivesNoHeightsIsLeftOut) {
    App app;
    app.Start();
    app.TypeTable({{"1", "1", "1", "1"}, {"2", "2", "2", "2"}, {"3", "3", "3", "3"}});
    WriteBytes(app.dir.File("cut.cdf"),
               ReadBytes(Fixture("mix_05_05.cdf").toStdString()).substr(0, 5000));
    WriteBytes(app.dir.File("list.csv"), "Файл;C1;C2\r\n" + Fixture("mix_02_10.cdf").toStdString() +
                                             ";2;10\r\n" + Fixture("mix_03_25.cdf").toStdString() +
                                             ";2;10\r\ncut.cdf;5;5\r\n");
    SequenceWindow* s = Open(app);
    s->ReadStandardsList(app.dir.Path("list.csv"));
    ASSERT_EQ(s->Standards().size(), 3u);
    EXPECT_FALSE(s->Standards()[0].guessed);  // the list's amounts are the user's
    PickPeaks(app, s);
    QTableWidget* t = s->Ui().standardTable;
    EXPECT_EQ(Cell(t, 0, 0), "1");
    EXPECT_EQ(Cell(t, 1, 0), "1");
    EXPECT_EQ(Cell(t, 2, 0), "—");
    EXPECT_NE(Cell(t, 0, 8).find("вводов 2"), std::string::npos) << Cell(t, 0, 8);
    EXPECT_NE(s->Message().indexOf("Файл cut.cdf не вошел в калибровку"), -1)
        << s->Message().toStdString();

    std::string asked;
    app.AnswerBox("Записать", &asked);
    s->ToTable();
    EXPECT_EQ(asked,
              "Записать 1 смесь в таблицу калибровки: строка 1?|Заменятся строка 1 "
              "таблицы.\nОчистятся строки 2, 3: калибровка будет только из смесей "
              "последовательности.");
    const MixtureRow& row = s->Calibration().rows.at(0);
    EXPECT_EQ(app.Row(1), "2|" + HeightText(row.h[0], kCommaStyle) + "|10|" +
                              HeightText(row.h[1], kCommaStyle));
    EXPECT_NEAR(row.h[0], (2.06185 + 3.08379) / 2, 1e-5);
    EXPECT_EQ(app.Row(2), "|||");
    EXPECT_EQ(app.Row(3), "|||");
}

// More files left out than a few are named on one line, not a line each that would push the
// samples out of the window.
TEST(Sequence, ManyFilesLeftOutAreNamedOnOneLine) {
    App app;
    app.Start();
    const std::string cut = ReadBytes(Fixture("mix_05_05.cdf").toStdString()).substr(0, 5000);
    std::string list = Fixture("mix_02_10.cdf").toStdString() + ";2;10\n";
    for (int i = 1; i <= 4; ++i) {
        const QString name = QString("cut%1.cdf").arg(i);
        WriteBytes(app.dir.File(name), cut);
        list += name.toStdString() + ";" + std::to_string(i) + ";5\n";
    }
    WriteBytes(app.dir.File("list.csv"), list);
    SequenceWindow* s = Open(app);
    s->ReadStandardsList(app.dir.Path("list.csv"));
    PickPeaks(app, s);
    const QStringList lines = s->Message().split('\n');
    const QString named =
        "Не вошли в калибровку файлов: 4 (cut1.cdf, cut2.cdf, cut3.cdf, cut4.cdf): ";
    ASSERT_EQ(lines.filter(named).size(), 1) << s->Message().toStdString();
    EXPECT_EQ(lines.filter("не вошел в калибровку").size(), 0);
    // Each file's own words (they name it) stay in its row.
    EXPECT_EQ(lines.filter(named).first(), named + "причина каждого — в столбце «Сообщение».");
    EXPECT_NE(Cell(s->Ui().standardTable, 4, 8).find("cut4.cdf не читается"), std::string::npos);
    EXPECT_EQ(Cell(s->Ui().standardTable, 0, 0), "1");
}

// Eleven mixtures are refused in words, and the table keeps every cell it had.
TEST(Sequence, ElevenMixturesAreRefusedAndNothingIsWritten) {
    App app;
    app.Start();
    app.TypeTable({{"1", "1", "1", "1"}});
    std::string list;
    for (int i = 1; i <= 11; ++i)
        list += Fixture("mix_05_05.cdf").toStdString() + ";" + std::to_string(i) + ";5\n";
    WriteBytes(app.dir.File("list.csv"), list);
    SequenceWindow* s = Open(app);
    s->ReadStandardsList(app.dir.Path("list.csv"));
    PickPeaks(app, s);
    s->ToTable();  // no question: an unexpected one fails the test
    EXPECT_NE(s->Message().indexOf("Смесей 11, а в таблице калибровки 10 строк: уберите лишние "
                                   "смеси. Ничего не записано."),
              -1)
        << s->Message().toStdString();
    EXPECT_EQ(app.Row(1), "1|1|1|1");
    EXPECT_EQ(app.Row(2), "|||");
}

// «Отмена» stops the work after the file in hand: no height is shown, nothing half done is
// kept; the bar showed how far it was.
TEST(Sequence, AStoppedMeasuringKeepsNothing) {
    App app;
    app.Start();
    SequenceWindow* s = Open(app);
    s->Ui().work->ShowAfter(0);
    PickPeaks(app, s);                                   // no standards yet: nothing to measure
    app.form->Chrom()->SetSource(0, HeightSource::Fit);  // a fit of each pair takes its time
    ChooseFiles(Fixture(""), kStandards);
    s->Ui().add->click();
    ASSERT_TRUE(s->Ui().work->Running());
    QTest::qWait(50);
    EXPECT_TRUE(s->Ui().work->isVisible());
    EXPECT_EQ(s->Ui().work->Ui().bar->maximum(), 6);
    s->Ui().work->Ui().stop->click();
    s->Ui().work->Wait();
    for (const SequenceWindow::Entry& e : s->Standards()) EXPECT_FALSE(e.measured);
    EXPECT_EQ(Cell(s->Ui().standardTable, 0, 5), "");
    EXPECT_NE(s->Message().indexOf("Остановлено"), -1) << s->Message().toStdString();
    EXPECT_FALSE(s->Ui().work->isVisible());
    EXPECT_TRUE(s->Ui().add->isEnabled());
}

// Standards exported as text with two detector channels: the channel chosen in the chromatogram
// window while the peaks are picked is the one every standard is measured in.
TEST(Sequence, StandardsOfSeveralChannelsAreMeasuredInTheChannelShown) {
    App app;
    app.Start();
    std::string list;
    const int amounts[][2] = {{2, 10}, {5, 5}, {10, 3}};
    for (const auto& [c1, c2] : amounts) {
        const std::string name = "s" + std::to_string(c1) + ".txt";
        WriteBytes(app.dir.File(QString::fromStdString(name)),
                   SectionedExport(name, {{"Detector A-Ch1", 50.0 * c1, 30.0 * c2},
                                          {"Detector B-Ch1", 100.0 * c1, 60.0 * c2}}));
        list += name + ";" + std::to_string(c1) + ";" + std::to_string(c2) + "\r\n";
    }
    WriteBytes(app.dir.File("list.csv"), list);
    SequenceWindow* s = Open(app);
    s->ReadStandardsList(app.dir.Path("list.csv"));
    ASSERT_EQ(s->Standards().size(), 3u);
    ChannelAnswer answer("Detector B-Ch1");
    s->Ui().windows->click();
    ChromWindow* chrom = app.form->Chrom();
    ASSERT_TRUE(chrom);
    EXPECT_EQ(answer.asked, 1);
    chrom->SelectAt(2.0);
    chrom->AssignSelection(0);
    chrom->SelectAt(2.16);
    chrom->AssignSelection(1);
    s->Ui().work->Wait();
    const StandardsCalibration& c = s->Calibration();
    EXPECT_TRUE(c.notes.empty()) << (c.notes.empty() ? "" : c.notes[0]);
    ASSERT_EQ(c.rows.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(c.rows[i].h[0], 100.0 * amounts[i][0]) << i;
        EXPECT_DOUBLE_EQ(c.rows[i].h[1], 60.0 * amounts[i][1]) << i;
    }
}
