// The window with a data file named on the command line, and the command line's results
// against the window's on the same table.
#include <QProcess>

#include "app_fixture.h"
#include "gridfile.h"

// The path given at start takes precedence over the file that virdn.ini names, and it stays the
// current data file even when nothing exists there yet; the table is then empty.
TEST(CommandLine, AFileGivenToTheWindowIsTheCurrentDataFile) {
    for (bool exists : {true, false}) {
        App app;
        const std::string path = app.dir.File("Смесь.dbp");
        if (exists) {
            FILE* f = fopen(path.c_str(), "wb");
            const std::string bytes = DataBytes({"2 22 1 7", "1 12 1 6"});
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        app.Start({{"virdn.ini", "other.dbp"}}, path);
        EXPECT_EQ(app.Title(), "Вирдан - Смесь.dbp");
        EXPECT_EQ(app.Row(1), exists ? "2|22|1|7" : "|||");
        EXPECT_EQ(app.form->DataFile(), path);
    }
}

// The table typed in the window is saved and read back by a separate process, so the comparison
// covers the data file's round trip as well as the arithmetic.
TEST(CommandLine, CalcGivesTheWindowsDigits) {
    App app;
    app.Start();
    app.TypeTable(SkewedRows());
    // Row 5 mixes decimal commas and points, so both spellings must survive the save.
    app.TypeCell(0, 5, "0,7");
    app.TypeCell(1, 5, "9.3");
    app.TypeCell(2, 5, "2,5");
    app.TypeCell(3, 5, "12");
    ASSERT_TRUE(WriteDataFile(app.form->Grid(), app.dir.File("t.dbp").c_str()));
    for (auto [h1, h2] : {std::pair{"26", "17"}, {"40", "9"}, {"13,5", "30.25"}, {"7", "100"}}) {
        for (bool straight : {true, false}) {
            (straight ? &app.form->Ui().straightItem : &app.form->Ui().brokenItem)
                ->Action()
                ->trigger();
            app.Heights(h1, h2);
            app.Calculate();
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // The child inherits neither an X display nor the test run's choice of Qt platform
            // plugin, so --calc cannot lean on either.
            env.remove("DISPLAY");
            env.remove("QT_QPA_PLATFORM");
            p.setProcessEnvironment(env);
            p.start(VIRDAN_EXE, {"--calc", h1, h2, "--table", app.dir.Path("t.dbp"), "--method",
                                 straight ? "straight" : "broken"});
            ASSERT_TRUE(p.waitForFinished(30000));
            const std::string out = p.readAllStandardOutput().toStdString();
            const std::string err = p.readAllStandardError().toStdString();
            SCOPED_TRACE(std::string(h1) + " " + h2 + (straight ? " straight" : " broken"));
            // The label text already carries its equals sign: "= 2.00" gives the line "C1 = 2.00".
            EXPECT_EQ(out, "C1 " + app.L3() + "\nC2 " + app.L4() + "\n");
            std::string status = app.Status();
            // Status messages are indented in the window but not on stderr; for an empty status,
            // npos makes this erase nothing.
            status.erase(0, status.find_first_not_of(' '));
            EXPECT_EQ(err, status.empty() ? "" : status + "\n");
        }
    }
}
