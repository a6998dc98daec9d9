#include <QAbstractButton>
#include <QFile>
#include <fstream>
#include <sstream>

#include "aboutbox.h"
#include "app_fixture.h"
#include "file_helpers.h"

namespace {
void Numbered(App& app, int rows = 10) {
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < 4; ++c)
            app.form->Grid()->PutCell(c, r, (std::to_string(r) + "." + std::to_string(c)).c_str());
}
}  // namespace

TEST(RowCommands, DeleteAndInsertNeedTheGridToHoldTheFocus) {
    App app;
    app.Start();
    Numbered(app);
    app.form->H1Edit()->setFocus();
    TypeText(app.form->H1Edit(), "5");
    QTest::mouseClick(app.form->Ui().deleteRowButton, Qt::LeftButton);
    QTest::mouseClick(app.form->Ui().insertRowButton, Qt::LeftButton);
    EXPECT_EQ(app.CellText(0, 3), "3.0");  // nothing happened

    app.form->Grid()->setFocus();
    QApplication::processEvents();
    app.form->Grid()->SetRow(3);
    QTest::mouseClick(app.form->Ui().deleteRowButton, Qt::LeftButton);  // delete row 3
    EXPECT_EQ(app.CellText(0, 3), "4.0");
    EXPECT_EQ(app.CellText(0, 9), "10.0");
    EXPECT_EQ(app.Row(10), " | | | ");
    EXPECT_EQ(app.form->Grid()->RowCount(), 11);
    EXPECT_EQ(app.form->Grid()->Row(), 3);

    app.form->Grid()->SetRow(10);
    QTest::mouseClick(app.form->Ui().deleteRowButton, Qt::LeftButton);  // delete row 10: emptied
    EXPECT_EQ(app.Row(10), " | | | ");

    app.form->Grid()->SetRow(2);
    QTest::mouseClick(app.form->Ui().insertRowButton, Qt::LeftButton);  // insert at row 2
    EXPECT_EQ(app.Row(2), " | | | ");
    EXPECT_EQ(app.CellText(0, 3), "2.0");
    EXPECT_EQ(app.CellText(0, 10), "10.0");  // the former row 9; the empty row 10 dropped

    QTest::mouseClick(app.form->Ui().insertRowButton, Qt::LeftButton);  // row 10 complete: refused
    EXPECT_EQ(app.CellText(0, 10), "10.0");
    EXPECT_EQ(app.Row(2), " | | | ");
}

TEST(RowCommands, InsertOnTheLastRow) {
    App app;
    app.Start();
    Numbered(app, 9);
    app.form->Grid()->PutCell(0, 10, "partly");
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    app.form->Grid()->SetRow(10);
    QTest::mouseClick(app.form->Ui().insertRowButton, Qt::LeftButton);
    EXPECT_EQ(app.form->Grid()->Row(), 9);
    EXPECT_EQ(app.Row(9), " | | | ");
    EXPECT_EQ(app.CellText(0, 10), "9.0");
}

TEST(RowCommands, WhileACellIsBeingEditedNothingHappens) {
    App app;
    app.Start();
    Numbered(app);
    app.form->Grid()->setFocus();
    app.form->Grid()->SetRow(3);
    Press(app.form->Grid(), Qt::Key_Return);
    ASSERT_TRUE(app.form->Grid()->Editor->isVisible());
    QTest::mouseClick(app.form->Ui().deleteRowButton, Qt::LeftButton);
    EXPECT_EQ(app.CellText(0, 3), "3.0");
}

TEST(ClearAll, AnswersOkClosedAndCancel) {
    for (int answer : {1, 0, 2}) {
        App app;
        app.Start();
        Numbered(app);
        app.Heights("1", "2");
        app.form->Ui().statusBar->SetPanelText(0, "x");
        app.form->Ui().c1Result->SetCaption("= 1.00");
        std::string l1, l2, cap;
        app.Answer(answer, &l1, &l2, &cap);
        QTest::mouseClick(app.form->Ui().clearTableButton, Qt::LeftButton);
        EXPECT_EQ(l1, "Очистить всю таблицу ?");
        EXPECT_EQ(cap, "Сообщение");
        bool cleared = answer != 2;
        EXPECT_EQ(app.Row(5), cleared ? " | | | " : "5.0|5.1|5.2|5.3") << answer;
        EXPECT_EQ(app.form->H1Edit()->text().isEmpty(), cleared);
        EXPECT_EQ(app.Status().empty(), cleared);
        EXPECT_EQ(app.L3(), "= 1.00");  // the labels are left alone
    }
}

TEST(Files, CancelledLoadKeepsTheTableAndTheName) {
    App app;
    app.Start();
    Numbered(app);
    app.ChooseFile("", false);
    app.form->Ui().loadItem.Action()->trigger();
    EXPECT_EQ(app.CellText(0, 1), "1.0");
    EXPECT_EQ(app.Title(), "Вирдан - default.dbp");
    EXPECT_EQ(app.form->DataFile(), "default.dbp");
}

TEST(Files, LoadSaveUnderANewNameAndRestart) {
    App app;
    app.Start({{"other.dbp", DataBytes({"2 22 1 7", "", "1 12 1 6"})}});
    Numbered(app);
    app.ChooseFile("other.dbp");
    app.form->Ui().loadItem.Action()->trigger();
    EXPECT_EQ(app.Title(), "Вирдан - other.dbp");
    EXPECT_EQ(app.Row(1), "2|22|1|7");
    EXPECT_EQ(app.Row(2), "1|12|1|6");
    EXPECT_EQ(app.Row(3), " | | | ");  // cleared before reading

    app.ChooseFile("копия");
    app.form->Ui().saveItem.Action()->trigger();
    EXPECT_EQ(app.Title(), "Вирдан - копия.dbp");
    std::string saved = ReadBytes(app.dir.File("копия.dbp"));
    EXPECT_EQ(saved.substr(0, 26), Ansi("[Данные virdn]").str() + "\r\n2 22 1 7\r\n");

    app.Answer(2);  // "Нет": the settings still name the new file
    app.form->Ui().exitItem.Action()->trigger();
    EXPECT_FALSE(app.form->isVisible());
    EXPECT_EQ(ReadBytes(app.dir.File("virdn.ini")), app.dir.File("копия.dbp"));
    EXPECT_EQ(app.form->Grid(), nullptr);
    delete app.form;
    app.form = nullptr;

    App again;  // a restart in the same directory brings the table back
    QDir::setCurrent(app.dir.Path());
    again.form = new MainWindow(nullptr, {}, app.recoveryFolder);
    EXPECT_EQ(again.Row(1), "2|22|1|7");
    EXPECT_EQ(again.Title(), "Вирдан - копия.dbp");
}

TEST(Files, ClosingAnswers) {
    {  // "Да" writes the table over the current data file
        App app;
        app.Start();
        app.TypeTable({{"1", "2", "3", "4"}});
        std::string l1, cap;
        app.Answer(1, &l1, nullptr, &cap);
        app.form->close();
        EXPECT_EQ(l1, "Сохранить результаты ?");
        EXPECT_EQ(cap, "Сообщение");
        EXPECT_FALSE(app.form->isVisible());
        std::string data = ReadBytes(app.dir.File("default.dbp"));
        EXPECT_EQ(data.substr(16, 9), "1 2 3 4\r\n");
        EXPECT_EQ(data.size(), 16u + 9 + 9 * 5);
        EXPECT_EQ(ReadBytes(app.dir.File("virdn.ini")), "default.dbp");
    }
    {  // "Нет": no data file, but the settings
        App app;
        app.Start();
        app.Answer(2);
        app.form->close();
        EXPECT_FALSE(QFile::exists(app.dir.Path("default.dbp")));
        EXPECT_EQ(ReadBytes(app.dir.File("virdn.ini")), "default.dbp");
    }
    {  // the question closed with its close box: the window stays, nothing written
        App app;
        app.Start();
        app.Answer(0);
        app.form->close();
        EXPECT_TRUE(app.form->isVisible());
        EXPECT_FALSE(QFile::exists(app.dir.Path("virdn.ini")));
    }
}

TEST(Files, ATableThatCannotBeWrittenKeepsTheWindowOpen) {
    App app;
    QDir(app.dir.Path()).mkdir("locked.dbp");  // a directory where the data file should be
    app.Start({{"virdn.ini", "locked.dbp"}});
    app.TypeTable({{"1", "2", "3", "4"}});
    std::string l1, l2, cap;
    // "Да" to the save question; the box that follows tells the table was not saved.
    app.Answer(1);
    app.Answer(1, &l1, &l2, &cap);
    app.form->close();
    EXPECT_EQ(l1, "Файл не сохранен:");
    EXPECT_EQ(l2, "locked.dbp");
    EXPECT_EQ(cap, "Сообщение");
    EXPECT_TRUE(app.form->isVisible());
    EXPECT_NE(app.form->Grid(), nullptr);
    EXPECT_EQ(app.Row(1), "1|2|3|4");

    app.ChooseFile("good.dbp");  // saving elsewhere works, and is reported by nothing
    app.form->Ui().saveItem.Action()->trigger();
    EXPECT_TRUE(QFile::exists(app.dir.Path("good.dbp")));
}

TEST(About, OpensModalAndClosesOnEscape) {
    App app;
    app.Start();
    bool seen = false;
    OnNextModal([&](QWidget* w) {
        seen = dynamic_cast<AboutBox*>(w) != nullptr;
        Press(w, Qt::Key_Escape);
    });
    app.form->Ui().aboutItem.Action()->trigger();
    EXPECT_TRUE(seen);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())  // the box freed once closed
        EXPECT_EQ(dynamic_cast<AboutBox*>(w), nullptr);
}

// Files brought from elsewhere: each either loads as the table it holds or is named and left
// alone; «Да» at the exit never writes over a file that was not read as a table.
TEST(Files, FilesFromOtherProgramsAtStartAndExit) {
    const std::string utf8 = "[Данные virdn]\n2 22 1 7\n1 12 1 6\n";
    const std::string foreign = "Это заметка, а не таблица\n1 2 3 4\n";
    std::vector<std::string> twelveRows;
    for (int i = 1; i <= 12; ++i) twelveRows.push_back(std::to_string(i) + " 2 3 4");
    const struct {
        const char* name;
        std::string bytes;
        std::string row1, row10, status, savedTo, savedRow1;
        bool unchanged;  // the file's bytes after «Да»
    } cases[] = {
        {"a data file saved as UTF-8 loads, and is written back in Windows-1251", utf8, "2|22|1|7",
         "|||", "", "t.dbp", "2 22 1 7", false},
        {"a file of another kind is named and never replaced", foreign, "|||", "|||",
         "  Файл t.dbp не является файлом данных программы: он не загружен.", "default.dbp", "   ",
         true},
        {"rows past the tenth are named", DataBytes(twelveRows), "1|2|3|4", "10|2|3|4",
         "  В таблице 10 строк: строки 11–12 файла не загружены.", "t.dbp", "1 2 3 4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App app;
        app.Start({{"t.dbp", c.bytes}, {"virdn.ini", "t.dbp"}});
        EXPECT_EQ(app.Row(1), c.row1);
        EXPECT_EQ(app.Row(10), c.row10);
        EXPECT_EQ(app.Status(), c.status);
        app.Answer(1);
        app.form->close();
        EXPECT_FALSE(app.form->isVisible());
        if (c.unchanged) {
            EXPECT_EQ(ReadBytes(app.dir.File("t.dbp")), c.bytes);
        }
        const std::string saved = ReadBytes(app.dir.File(QString::fromStdString(c.savedTo)));
        EXPECT_EQ(saved.substr(0, 18 + c.savedRow1.size()),
                  Ansi("[Данные virdn]").str() + "\r\n" + c.savedRow1 + "\r\n");
    }
}

TEST(Files, LoadingAFileOfAnotherKindChangesNothing) {
    App app;
    app.Start({{"note.txt", "Список реактивов\r\n"}});
    Numbered(app);
    std::string l1, l2;
    app.Answer(1, &l1, &l2);
    app.ChooseFile("note.txt");
    app.form->Ui().loadItem.Action()->trigger();
    EXPECT_EQ(l1, "Это не файл данных программы,");
    EXPECT_EQ(l2, "он не загружен: note.txt");
    EXPECT_EQ(app.CellText(0, 1), "1.0");
    EXPECT_EQ(app.Title(), "Вирдан - default.dbp");
    EXPECT_EQ(app.form->DataFile(), "default.dbp");
}

TEST(Files, ASettingsFileFromWindows) {
    const std::string windowsPath = Ansi("C:\\Lab\\Virdan\\Смесь.dbp").str();
    for (bool present : {true, false}) {
        SCOPED_TRACE(present ? "the file is here" : "the file is not here");
        App app;
        std::vector<std::pair<std::string, std::string>> files = {{"virdn.ini", windowsPath}};
        if (present) files.push_back({"Смесь.dbp", DataBytes({"2 22 1 7"})});
        app.Start(files);
        EXPECT_EQ(app.Title(), "Вирдан - Смесь.dbp");
        EXPECT_EQ(app.Row(1), present ? "2|22|1|7" : "|||");
        EXPECT_EQ(app.Status(),
                  std::string("  Путь C:\\Lab\\Virdan\\Смесь.dbp из virdn.ini здесь не "
                              "найден: ") +
                      (present ? "взят файл" : "таблица будет сохранена в файл") +
                      " Смесь.dbp в текущей папке.");
        app.Answer(1);
        app.form->close();
        EXPECT_FALSE(app.form->isVisible());
        EXPECT_EQ(ReadBytes(app.dir.File("Смесь.dbp")).substr(16, 10),
                  present ? "2 22 1 7\r\n" : "   \r\n   \r\n");
        EXPECT_EQ(ReadBytes(app.dir.File("virdn.ini")), "Смесь.dbp");
        for (const QString& f : QDir(app.dir.Path()).entryList(QDir::Files))
            EXPECT_FALSE(f.contains('\\') || f.contains(':')) << f.toStdString();
    }
}

namespace {
// Presses the button of that text in the next message box of Qt's, reading its text first.
void PressInNextMessageBox(const QString& button, std::string* said) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, button, said] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        if (said) *said = (box->text() + "|" + box->informativeText()).toStdString();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) b->click();
    });
    timer->start(20);
}
}  // namespace

// Another program (another window of ours) wrote the data file after this window read it: a
// save asks before replacing it. Cancel keeps both the window and the other's file; another
// name saves there and leaves it; replace writes ours. Unchanged, the file is saved unasked.
TEST(Files, ASaveNeverReplacesWhatAnotherProgramWroteUnasked) {
    App app;
    const std::string theirs = DataBytes({"1 12 1 6", "1 14 2 11", "1 16 3 16"});
    app.Start({{"virdn.ini", "t.dbp"}, {"t.dbp", DataBytes({"1 12 1 6"})}});
    app.TypeCell(0, 6, "5");
    app.TypeCell(1, 6, "50");
    app.TypeCell(2, 6, "5");
    app.TypeCell(3, 6, "55");
    {
        FILE* f = fopen(app.dir.File("t.dbp").c_str(), "wb");  // the other window's save
        fwrite(theirs.data(), 1, theirs.size(), f);
        fclose(f);
    }
    auto file = [&](const char* name) {
        QFile f(app.dir.Path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
    };
    std::string said;
    app.Answer(1);  // "Да" to «Сохранить результаты ?»
    PressInNextMessageBox("Отменить", &said);
    app.form->close();
    EXPECT_EQ(said,
              "Файл t.dbp изменен другой программой после того, как его открыли здесь.|Заменить "
              "его таблицей из этого окна? Изменения другой программы будут потеряны.");
    EXPECT_TRUE(app.form->isVisible());
    EXPECT_EQ(file("t.dbp"), theirs);
    EXPECT_EQ(app.Status(), "  Таблица не сохранена: файл изменен другой программой.");

    app.ChooseFile("mine.dbp");
    app.Answer(1);
    PressInNextMessageBox("Сохранить под другим именем…", nullptr);
    app.form->close();
    EXPECT_EQ(file("t.dbp"), theirs);
    EXPECT_NE(file("mine.dbp").find("5 50 5 55"), std::string::npos) << file("mine.dbp");
}

// Replaced when the user says so; a file nobody else wrote is saved without a question.
TEST(Files, ReplacedWhenTheUserSaysSo) {
    App app;
    const std::string theirs = DataBytes({"1 12 1 6", "1 14 2 11"});
    app.Start({{"virdn.ini", "t.dbp"}, {"t.dbp", DataBytes({"1 12 1 6"})}});
    app.TypeCell(0, 6, "5");
    {
        FILE* f = fopen(app.dir.File("t.dbp").c_str(), "wb");
        fwrite(theirs.data(), 1, theirs.size(), f);
        fclose(f);
    }
    app.Answer(1);
    PressInNextMessageBox("Заменить", nullptr);
    app.form->close();
    EXPECT_FALSE(app.form->isVisible());
    QFile f(app.dir.Path("t.dbp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const std::string written = f.readAll().toStdString();
    EXPECT_NE(written, theirs);
    EXPECT_EQ(written.find("1 14 2 11"), std::string::npos) << written;  // ours, not theirs
}

// The save's check knows which file it stands for and what "changed" means: a file opened
// with «Загрузить» is watched itself, and saving twice with nobody else writing asks nothing.
TEST(Files, TheSaveCheckWatchesTheFileOpenedAndNothingElse) {
    App app;
    app.Start({{"virdn.ini", app.dir.File("t.dbp")},  // as the program writes it
               {"t.dbp", DataBytes({"1 12 1 6"})},
               {"other.dbp", DataBytes({"2 22 1 7"})}});
    // Any question at all is counted and cancelled.
    int asked = 0;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible())
            ++asked, box->reject();
    });
    watch.start(10);
    for (const char* h1 : {"13", "14"}) {  // the file it was read from, twice, edited between
        app.TypeCell(1, 1, h1);
        app.ChooseFile("t.dbp");
        app.form->Ui().saveItem.Action()->trigger();
    }
    EXPECT_EQ(asked, 0);
    EXPECT_NE(ReadBytes(app.dir.File("t.dbp")).find("1 14 1 6"), std::string::npos);
    watch.stop();

    app.ChooseFile("other.dbp");
    app.form->Ui().loadItem.Action()->trigger();
    ASSERT_EQ(app.Title(), "Вирдан - other.dbp");
    WriteBytes(app.dir.File("other.dbp"), DataBytes({"3 33 1 9"}));  // another program
    std::string said;
    app.Answer(1);  // "Да" to «Сохранить результаты ?»
    PressInNextMessageBox("Отменить", &said);
    app.form->close();
    EXPECT_TRUE(said.starts_with("Файл other.dbp изменен другой программой")) << said;
    EXPECT_EQ(ReadBytes(app.dir.File("other.dbp")), DataBytes({"3 33 1 9"}));
}
