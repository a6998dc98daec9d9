// What is typed and not saved survives the program being killed: the next start offers it
// back, and a save or a clean exit leaves nothing to offer.
#include "recovery.h"

#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <csignal>
#include <cstdlib>

#include "app_fixture.h"
#include "file_helpers.h"

namespace {
const std::string kFile = Ansi("[Данные virdn]").str() + "\r\n1 10 1 5\r\n";

// Answers the next question box with the button of that caption; its texts into asked.
void AnswerBox(const QString& button, std::string* asked) {
    OnNextModal([button, asked](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return;
        if (asked) *asked = (box->text() + "|" + box->informativeText()).toStdString();
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) b->click();
    });
}
}  // namespace

// Run only by the test below, in a process of its own: types a row, a height and half a cell
// into the table of the folder it is given, and is killed with nothing saved.
TEST(Recovery, DISABLED_TypesAndIsKilled) {
    const char* folder = std::getenv("VIRDAN_RECOVERY_FOLDER");
    ASSERT_TRUE(folder);
    App app;
    QDir::setCurrent(folder);
    app.Start();
    app.TypeTable({{"2", "22", "1", "7"}});
    app.Heights("12,5", "3");
    app.form->Grid()->SetRow(2);
    app.form->Grid()->SetCol(0);
    Press(app.form->Grid(), Qt::Key_Return);
    TypeText(app.form->Grid()->Editor, "4");  // typed, Enter not yet pressed
    std::raise(SIGKILL);
}

TEST(Recovery, WhatWasTypedComesBackAfterAKill) {
    App app;
    WriteBytes(app.dir.File("default.dbp"), kFile);
    WriteBytes(app.dir.File("virdn.ini"), "default.dbp");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("VIRDAN_RECOVERY_FOLDER", app.dir.Path());
    child.setProcessEnvironment(env);
    child.start(
        QCoreApplication::applicationFilePath(),
        {"--gtest_filter=Recovery.DISABLED_TypesAndIsKilled", "--gtest_also_run_disabled_tests"});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().data();

    std::string asked;
    AnswerBox("Восстановить", &asked);
    app.Start();
    EXPECT_TRUE(asked.starts_with("Найдены несохраненные изменения таблицы от ")) << asked;
    EXPECT_EQ(app.Row(1), "2|22|1|7");
    EXPECT_EQ(app.CellText(0, 2), "4");
    EXPECT_EQ(U(app.form->H1Edit()->Text()), "12,5");
    EXPECT_EQ(U(app.form->H2Edit()->Text()), "3");
    // A save leaves nothing to offer; the file holds what was put back.
    const QString kept = app.form->RecoveryFile();
    ASSERT_TRUE(QFile::exists(kept));
    app.Answer(1);  // «Сохранить результаты ?» — Да
    app.form->close();
    QApplication::processEvents();
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_TRUE(ReadBytes(app.dir.File("default.dbp")).find("2 22 1 7") != std::string::npos);
}

// Declined, or older than the data file: the table is the file's and nothing is asked again.
TEST(Recovery, DeclinedOrOlderThanTheFile) {
    for (const bool older : {false, true}) {
        SCOPED_TRACE(older);
        App app;
        WriteBytes(app.dir.File("default.dbp"), kFile);
        WriteBytes(app.dir.File("virdn.ini"), "default.dbp");
        Recovery r{"default.dbp", {{{"9", "9", "9", "9"}}}, "1", "2"};
        const QString path = RecoveryPath(RecoveryFolder(), "default.dbp");
        ASSERT_TRUE(WriteRecovery(path, r));
        // The one written an hour before the other.
        QFile file(older ? path : app.dir.Path("default.dbp"));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                         QFileDevice::FileModificationTime);
        file.close();
        std::string asked;
        if (!older) AnswerBox("Не восстанавливать", &asked);
        app.Start();
        EXPECT_EQ(asked.empty(), older);
        EXPECT_EQ(app.Row(1), "1|10|1|5");
        EXPECT_FALSE(QFile::exists(path));
    }
}
