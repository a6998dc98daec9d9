// Nothing typed is lost: what is typed and not saved survives the program being killed,
// whichever file it belongs to; a changed table is never dropped without a question; a save
// or a clean exit leaves nothing to offer.
#include "recovery.h"

#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <csignal>
#include <cstdlib>

#include "app_fixture.h"
#include "file_helpers.h"

namespace {
const std::string kFile = Ansi("[Данные virdn]").str() + "\r\n1 10 1 5\r\n";
const std::string kT9 = Ansi("[Данные virdn]").str() + "\r\n2 22 1 7\r\n1 12 1 6\r\n";

void SetTime(const QString& path, const QDateTime& when) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.setFileTime(when, QFileDevice::FileModificationTime);
}
}  // namespace

// Run only by the tests below, each in a process of its own, and killed with nothing saved.
// VIRDAN_KILL_CASE "loaded": opens t9.dbp with «Загрузить», types a row, a height and half a
// cell into it; "new": «Новая таблица», and two rows typed.
TEST(Recovery, DISABLED_TypesAndIsKilled) {
    const char* folder = std::getenv("VIRDAN_RECOVERY_FOLDER");
    const char* what = std::getenv("VIRDAN_KILL_CASE");
    ASSERT_TRUE(folder && what);
    App app;
    QDir::setCurrent(folder);
    app.Start();
    if (std::string(what) == "new") {
        app.form->Ui().newItem.Action()->trigger();
        ASSERT_EQ(app.Title(), "Вирдан");
        app.TypeTable({{"2", "22", "1", "7"}, {"1", "12", "1", "6"}});
        std::raise(SIGKILL);
    }
    app.ChooseFile(QDir(folder).filePath("t9.dbp"));
    app.form->Ui().loadItem.Action()->trigger();
    ASSERT_EQ(app.Title(), "Вирдан - t9.dbp");
    app.TypeTable({{"2", "22", "1", "7"}, {"1", "12", "1", "6"}, {"3", "33", "2", "14"}});
    app.Heights("12,5", "3");
    app.form->Grid()->SetRow(4);
    app.form->Grid()->SetCol(0);
    Press(app.form->Grid(), Qt::Key_Return);
    TypeText(app.form->Grid()->Editor, "4");  // typed, Enter not yet pressed
    std::raise(SIGKILL);
}

namespace {
// The window of the test above, run in the app's folder and killed.
void TypedAndKilled(App& app, const char* what) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VIRDAN_RECOVERY_FOLDER", app.dir.Path());
    env.insert("VIRDAN_KILL_CASE", what);
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=Recovery.DISABLED_TypesAndIsKilled", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit)
        << child.readAllStandardOutput().data() << child.readAllStandardError().data();
}
}  // namespace

TEST(Recovery, WhatWasTypedInALoadedFileComesBackAfterAKill) {
    App app;
    WriteBytes(app.dir.File("default.dbp"), kFile);
    WriteBytes(app.dir.File("virdn.ini"), "default.dbp");
    WriteBytes(app.dir.File("t9.dbp"), kT9);
    TypedAndKilled(app, "loaded");
    // The settings named the file as soon as it was opened, not only at a clean exit.
    EXPECT_EQ(ReadBytes(app.dir.File("virdn.ini")), app.dir.File("t9.dbp"));

    std::string asked;
    app.AnswerBox("Восстановить", &asked);
    app.Start();
    EXPECT_TRUE(asked.starts_with("Таблица t9.dbp: несохраненные изменения от ")) << asked;
    EXPECT_NE(asked.find("|Эти изменения не были сохранены. Восстановить их?"), std::string::npos)
        << asked;
    EXPECT_EQ(app.Title(), "Вирдан - t9.dbp");
    EXPECT_EQ(app.Row(3), "3|33|2|14");
    EXPECT_EQ(app.CellText(0, 4), " 4");  // typed after the blank a cleared cell holds
    EXPECT_EQ(U(app.form->H1Edit()->Text()), "12,5");
    EXPECT_EQ(U(app.form->H2Edit()->Text()), "3");
    EXPECT_TRUE(app.form->Table().Modified());
    // A save leaves nothing to offer; the file holds what was put back.
    const QString kept = app.form->RecoveryFile();
    ASSERT_TRUE(QFile::exists(kept));
    app.Answer(1);  // «Сохранить результаты ?» — Да
    app.form->close();
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_NE(ReadBytes(app.dir.File("t9.dbp")).find("3 33 2 14"), std::string::npos);
    EXPECT_EQ(ReadBytes(app.dir.File("default.dbp")), kFile);  // the other table untouched
}

// A table never saved is offered back after a kill like a file's changes, and nothing at the
// start drops its recovery file before it is offered.
TEST(Recovery, ANewTableTypedComesBackAfterAKill) {
    App app;
    WriteBytes(app.dir.File("default.dbp"), kFile);
    WriteBytes(app.dir.File("virdn.ini"), "default.dbp");
    TypedAndKilled(app, "new");
    EXPECT_EQ(ReadBytes(app.dir.File("virdn.ini")), "");  // the table has no file
    const QString kept = UntitledRecoveryPath(app.dir.Path(".recovery"));
    ASSERT_TRUE(QFile::exists(kept));
    std::string asked;
    app.AnswerBox("Восстановить", &asked);
    app.Start();
    EXPECT_TRUE(asked.starts_with("Новая таблица (не сохранена): несохраненные изменения от "))
        << asked;
    EXPECT_EQ(app.Title(), "Вирдан");
    EXPECT_EQ(app.Status(), "  Восстановлены несохраненные изменения новой таблицы.");
    EXPECT_EQ(app.Row(1), "2|22|1|7");
    EXPECT_EQ(app.Row(2), "1|12|1|6");
    EXPECT_TRUE(app.form->Table().Modified());
    EXPECT_TRUE(QFile::exists(kept));  // restored, still not saved
    EXPECT_EQ(ReadBytes(app.dir.File("default.dbp")), kFile);
}

// At the start the newest changes are offered first, and a new table only in the folder it was
// typed in; one left waiting is offered when its table is opened: a new table's by «Новая
// таблица».
TEST(Recovery, OfferedNewestFirstEachInItsOwnFolder) {
    App app;
    const QDateTime now = QDateTime::currentDateTime();
    const auto keep = [&](const QString& path, const std::string& file, const char* cell, int age) {
        ASSERT_TRUE(WriteRecovery(path, {file, {{{cell, "9", "9", "9"}}}, "", ""}));
        SetTime(path, now.addSecs(-age));
    };
    const QString folder = app.dir.Path(".recovery");
    for (const char* name : {"t1.dbp", "t2.dbp"}) {
        WriteBytes(app.dir.File(name), kT9);
        SetTime(app.dir.Path(name), now.addSecs(-5 * 3600));
        const std::string file = app.dir.File(name);
        keep(RecoveryPath(folder, file), file, name[1] == '1' ? "1" : "2",
             name[1] == '1' ? 7200 : 3600);
    }
    keep(UntitledRecoveryPath(folder), "", "3", 3 * 3600);  // typed here, the oldest
    QDir().mkpath(app.dir.Path("b"));
    QDir::setCurrent(app.dir.Path("b"));
    const QString elsewhere = UntitledRecoveryPath(folder);
    QDir::setCurrent(app.dir.Path());
    keep(elsewhere, "", "4", 600);  // typed in b, the newest
    WriteBytes(app.dir.File("virdn.ini"), "t2.dbp");

    std::string asked[3];
    app.AnswerBox("Не восстанавливать", &asked[0]);
    app.AnswerBox("Восстановить", &asked[1]);
    app.Start();
    EXPECT_TRUE(asked[0].starts_with("Таблица t2.dbp:")) << asked[0];
    EXPECT_TRUE(asked[1].starts_with("Таблица t1.dbp:")) << asked[1];
    EXPECT_EQ(app.Title(), "Вирдан - t1.dbp");
    EXPECT_EQ(app.Row(1), "1|9|9|9");
    app.AnswerBox("Нет");
    app.AnswerBox("Восстановить", &asked[2]);
    app.form->Ui().newItem.Action()->trigger();
    EXPECT_TRUE(asked[2].starts_with("Новая таблица (не сохранена):")) << asked[2];
    EXPECT_EQ(app.Title(), "Вирдан");
    EXPECT_EQ(app.Row(1), "3|9|9|9");
    EXPECT_TRUE(QFile::exists(elsewhere));  // left for a start in b
}

// A recovery file is offered only when newer than its data file, the same time not counting;
// declined or stale, it is gone.
TEST(Recovery, OfferedOnlyWhenNewerThanItsFile) {
    struct Case {
        const char* what;
        int recoveryAge, fileAge;  // seconds before now
        bool asked;
    } const cases[] = {
        {"newer", 0, 3600, true},
        {"older", 3600, 0, false},
        {"same time", 60, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        App app;
        WriteBytes(app.dir.File("default.dbp"), kFile);
        WriteBytes(app.dir.File("virdn.ini"), "default.dbp");
        const QString file = app.dir.Path("default.dbp");
        const QString path = RecoveryPath(app.dir.Path(".recovery"), file.toStdString());
        ASSERT_TRUE(WriteRecovery(path, {file.toStdString(), {{{"9", "9", "9", "9"}}}, "1", "2"}));
        const QDateTime now = QDateTime::currentDateTime();
        SetTime(path, now.addSecs(-c.recoveryAge));
        SetTime(app.dir.Path("default.dbp"), now.addSecs(-c.fileAge));
        std::string asked;
        app.AnswerBox("Не восстанавливать", &asked);
        app.Start();
        EXPECT_EQ(!asked.empty(), c.asked) << asked;
        EXPECT_EQ(app.Row(1), "1|10|1|5");
        EXPECT_FALSE(QFile::exists(path));
        app.answers.clear();
    }
}

// «Загрузить» and «Новая таблица» over a changed table ask first; «Отмена», here or in the
// file dialog, changes nothing: the table, the heights, the results and the file stay.
TEST(Recovery, AChangedTableIsNeverDroppedUnasked) {
    App app;
    app.Start({{"t9.dbp", kT9}});
    app.TypeTable(ExactRows());
    app.Heights("26", "17");
    app.Calculate();
    ASSERT_EQ(app.L3(), "= 2.00");
    const std::string row1 = app.Row(1), title = app.Title();
    auto unchanged = [&] {
        EXPECT_EQ(app.Row(1), row1);
        EXPECT_EQ(app.Title(), title);
        EXPECT_EQ(app.L3(), "= 2.00");
        EXPECT_EQ(U(app.form->H1Edit()->Text()), "26");
        EXPECT_TRUE(app.form->Table().Modified());
    };
    std::string asked;
    app.AnswerBox("Отмена", &asked);
    app.ChooseFile("t9.dbp");
    app.form->Ui().loadItem.Action()->trigger();
    EXPECT_TRUE(asked.starts_with("Сохранить изменения в default.dbp?")) << asked;
    unchanged();
    asked.clear();
    app.AnswerBox("Отмена", &asked);
    app.form->Ui().newItem.Action()->trigger();
    EXPECT_TRUE(asked.starts_with("Сохранить изменения в default.dbp?")) << asked;
    unchanged();
    app.AnswerBox("Нет");
    app.ChooseFile("t9.dbp", false);  // the file dialog cancelled
    app.form->Ui().loadItem.Action()->trigger();
    unchanged();

    // «Да» writes the table first; the new file's results are not the old one's.
    app.AnswerBox("Да");
    app.ChooseFile("t9.dbp");
    app.form->Ui().loadItem.Action()->trigger();
    EXPECT_NE(ReadBytes(app.dir.File("default.dbp")).find("1 16 3 16"), std::string::npos);
    EXPECT_EQ(app.Title(), "Вирдан - t9.dbp");
    EXPECT_EQ(app.Row(1), "2|22|1|7");
    EXPECT_EQ(app.L3(), "= ???");
    EXPECT_FALSE(app.form->Table().Modified());

    // An unchanged table goes without a question; a new one has no name until it is saved.
    app.form->Ui().newItem.Action()->trigger();
    EXPECT_EQ(app.Title(), "Вирдан");
    EXPECT_EQ(app.Row(1), " | | | ");
    app.TypeCell(0, 1, "5");
    app.AnswerBox("Да");
    app.ChooseFile("новая.dbp");  // «Да» on a table without a name asks for one
    app.form->Ui().loadItem.Action()->trigger();
    EXPECT_NE(ReadBytes(app.dir.File("новая.dbp")).find("5   "), std::string::npos);
}

// Opening a file whose unsaved changes were kept offers them instead of dropping them; the
// changes kept for a file of the same name in another folder are not its own.
TEST(Recovery, OpeningAFileOffersItsUnsavedChanges) {
    App app;
    app.Start({{"t9.dbp", kT9}, {"b/t9.dbp", kT9}});
    for (const char* name : {"b/t9.dbp", "t9.dbp"}) {
        const QString file = app.dir.Path(name);
        ASSERT_TRUE(WriteRecovery(RecoveryPath(app.recoveryFolder, file.toStdString()),
                                  {file.toStdString(), {{{"7", "77", "7", "7"}}}, "", ""}));
        SetTime(file, QDateTime::currentDateTime().addSecs(-3600));
    }
    app.AnswerBox("Не восстанавливать");  // its own: offered, and declined
    app.ChooseFile("b/t9.dbp");
    app.form->Ui().loadItem.Action()->trigger();
    EXPECT_EQ(app.Row(1), "2|22|1|7");
    const QString t9 = app.dir.Path("t9.dbp");
    const QString path = RecoveryPath(app.recoveryFolder, t9.toStdString());
    ASSERT_TRUE(QFile::exists(path));  // the other folder's file did not take it
    std::string asked;
    app.AnswerBox("Восстановить", &asked);
    app.ChooseFile("t9.dbp");
    app.form->Ui().loadItem.Action()->trigger();
    EXPECT_TRUE(asked.starts_with("Таблица t9.dbp: несохраненные изменения от ")) << asked;
    EXPECT_EQ(app.Row(1), "7|77|7|7");
    EXPECT_TRUE(app.form->Table().Modified());
    EXPECT_TRUE(QFile::exists(path));  // still unsaved
}
