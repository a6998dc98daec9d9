#include <QFile>
#include <fstream>
#include <sstream>

#include "about.h"
#include "app_fixture.h"
#include "file_helpers.h"

namespace {
void Numbered(App&, int rows = 10) {
    for (int r = 1; r <= rows; ++r)
        for (int c = 0; c < 4; ++c)
            Grid1->PutCell(c, r, (std::to_string(r) + "." + std::to_string(c)).c_str());
}
}  // namespace

TEST(RowCommands, DeleteAndInsertNeedTheGridToHoldTheFocus) {
    App app;
    app.Start();
    Numbered(app);
    SEdit1->setFocus();
    TypeText(SEdit1, "5");
    QTest::mouseClick(app.form->SpeedButton1, Qt::LeftButton);
    QTest::mouseClick(app.form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(app.CellText(0, 3), "3.0");  // nothing happened

    Grid1->setFocus();
    QApplication::processEvents();
    Grid1->SetRow(3);
    QTest::mouseClick(app.form->SpeedButton1, Qt::LeftButton);  // delete row 3
    EXPECT_EQ(app.CellText(0, 3), "4.0");
    EXPECT_EQ(app.CellText(0, 9), "10.0");
    EXPECT_EQ(app.Row(10), " | | | ");
    EXPECT_EQ(Grid1->RowCount(), 11);
    EXPECT_EQ(Grid1->Row(), 3);

    Grid1->SetRow(10);
    QTest::mouseClick(app.form->SpeedButton1, Qt::LeftButton);  // delete row 10: emptied
    EXPECT_EQ(app.Row(10), " | | | ");

    Grid1->SetRow(2);
    QTest::mouseClick(app.form->SpeedButton2, Qt::LeftButton);  // insert at row 2
    EXPECT_EQ(app.Row(2), " | | | ");
    EXPECT_EQ(app.CellText(0, 3), "2.0");
    EXPECT_EQ(app.CellText(0, 10), "10.0");  // the former row 9; the empty row 10 dropped

    QTest::mouseClick(app.form->SpeedButton2, Qt::LeftButton);  // row 10 complete: refused
    EXPECT_EQ(app.CellText(0, 10), "10.0");
    EXPECT_EQ(app.Row(2), " | | | ");
}

TEST(RowCommands, InsertOnTheLastRow) {
    App app;
    app.Start();
    Numbered(app, 9);
    Grid1->PutCell(0, 10, "partly");
    Grid1->setFocus();
    QApplication::processEvents();
    Grid1->SetRow(10);
    QTest::mouseClick(app.form->SpeedButton2, Qt::LeftButton);
    EXPECT_EQ(Grid1->Row(), 9);
    EXPECT_EQ(app.Row(9), " | | | ");
    EXPECT_EQ(app.CellText(0, 10), "9.0");
}

TEST(RowCommands, WhileACellIsBeingEditedNothingHappens) {
    App app;
    app.Start();
    Numbered(app);
    Grid1->setFocus();
    Grid1->SetRow(3);
    Press(Grid1, Qt::Key_Return);
    ASSERT_TRUE(Grid1->Editor->isVisible());
    QTest::mouseClick(app.form->SpeedButton1, Qt::LeftButton);
    EXPECT_EQ(app.CellText(0, 3), "3.0");
}

TEST(ClearAll, AnswersOkClosedAndCancel) {
    for (int answer : {1, 0, 2}) {
        App app;
        app.Start();
        Numbered(app);
        app.Heights("1", "2");
        app.form->StatusBar1->SetPanelText(0, "x");
        app.form->Label3->SetCaption("= 1.00");
        std::string l1, l2, cap;
        app.Answer(answer, &l1, &l2, &cap);
        QTest::mouseClick(app.form->SpeedButton3, Qt::LeftButton);
        EXPECT_EQ(l1, "Очистить всю таблицу ?");
        EXPECT_EQ(cap, "Сообщение");
        bool cleared = answer != 2;
        EXPECT_EQ(app.Row(5), cleared ? " | | | " : "5.0|5.1|5.2|5.3") << answer;
        EXPECT_EQ(SEdit1->text().isEmpty(), cleared);
        EXPECT_EQ(app.Status().empty(), cleared);
        EXPECT_EQ(app.L3(), "= 1.00");  // the labels are left alone
    }
}

TEST(Files, CancelledLoadKeepsTheTableAndTheName) {
    App app;
    app.Start();
    Numbered(app);
    app.ChooseFile("", false);
    app.form->N2.Action()->trigger();
    EXPECT_EQ(app.CellText(0, 1), "1.0");
    EXPECT_EQ(app.Title(), "Вирдан - default.dbp");
    EXPECT_STREQ(DataFileName, "default.dbp");
}

TEST(Files, LoadSaveUnderANewNameAndRestart) {
    App app;
    app.Start({{"other.dbp", DataBytes({"2 22 1 7", "", "1 12 1 6"})}});
    Numbered(app);
    app.ChooseFile("other.dbp");
    app.form->N2.Action()->trigger();
    EXPECT_EQ(app.Title(), "Вирдан - other.dbp");
    EXPECT_EQ(app.Row(1), "2|22|1|7");
    EXPECT_EQ(app.Row(2), "1|12|1|6");
    EXPECT_EQ(app.Row(3), " | | | ");  // cleared before reading

    app.ChooseFile("копия");
    app.form->N3.Action()->trigger();
    EXPECT_EQ(app.Title(), "Вирдан - копия.dbp");
    std::string saved = ReadBytes(app.dir.File("копия.dbp"));
    EXPECT_EQ(saved.substr(0, 26), Ansi("[Данные virdn]").str() + "\r\n2 22 1 7\r\n");

    app.Answer(2);  // "Нет": the settings still name the new file
    app.form->N13.Action()->trigger();
    EXPECT_FALSE(app.form->isVisible());
    EXPECT_EQ(ReadBytes(app.dir.File("virdn.ini")), app.dir.File("копия.dbp"));
    EXPECT_EQ(Grid1, nullptr);
    delete app.form;
    app.form = nullptr;

    App again;  // a restart in the same directory brings the table back
    QDir::setCurrent(app.dir.Path());
    if (!Calib) Calib = new ukmas;
    again.form = new TForm1(nullptr);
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
    EXPECT_NE(Grid1, nullptr);
    EXPECT_EQ(app.Row(1), "1|2|3|4");

    app.ChooseFile("good.dbp");  // saving elsewhere works, and is reported by nothing
    app.form->N3.Action()->trigger();
    EXPECT_TRUE(QFile::exists(app.dir.Path("good.dbp")));
}

TEST(About, OpensModalAndClosesOnEscape) {
    App app;
    app.Start();
    bool seen = false;
    OnNextModal([&](QWidget* w) {
        seen = dynamic_cast<TForm2*>(w) != nullptr;
        Press(w, Qt::Key_Escape);
    });
    app.form->N9.Action()->trigger();
    EXPECT_TRUE(seen);
    EXPECT_EQ(Form2, nullptr);
}
