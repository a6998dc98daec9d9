/*
 * Starts the application with a chosen set of files and checks what its window then shows. Each
 * test builds an App, passes Start the files that must exist beforehand, and only afterwards reads
 * the title, grid rows and labels. Settings, data file and typed input are varied separately.
 */
#include "app_fixture.h"

TEST(Startup, FirstStartInAnEmptyDirectory) {
    App app;
    app.Start();
    EXPECT_EQ(app.Title(), "Вирдан - default.dbp");
    EXPECT_EQ(app.form->Client()->size(), QSize(334, 295));
    EXPECT_EQ(app.form->Grid()->RowCount(), 11);
    EXPECT_EQ(app.CellText(0, 0), "C1");
    EXPECT_EQ(app.CellText(3, 0), "H2");
    // Row 0 holds the headings, so 11 rows leave ten for data; "|||" is four empty cells joined.
    for (int r = 1; r <= 10; ++r) EXPECT_EQ(app.Row(r), "|||");
    EXPECT_TRUE(app.form->Ui().straightItem.Checked());
    EXPECT_FALSE(app.form->Ui().brokenItem.Checked());
    EXPECT_EQ(app.L3(), "= ???");
    EXPECT_EQ(app.L4(), "= ???");
    EXPECT_EQ(app.Status(), "");
    // It opens at its own size, the least it may have, and may grow.
    EXPECT_EQ(app.form->minimumSize(), app.form->size());
    EXPECT_GT(app.form->maximumHeight(), app.form->height());
    EXPECT_FALSE(app.form->windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(Startup, SettingsNameADataFileElsewhere) {
    App app;
    QDir(app.dir.Path()).mkdir("lab");
    app.Start({{"lab/смесь.dbp", DataBytes({"2 22 1 7", "1,5 12 1 6"})},
               {"virdn.ini", app.dir.File("lab/смесь.dbp")}});
    EXPECT_EQ(app.Title(), "Вирдан - смесь.dbp");  // the name, decoded, without its directory
    EXPECT_EQ(app.Row(1), "2|22|1|7");
    EXPECT_EQ(app.Row(2), "1,5|12|1|6");
}

// The title is the same as in an empty directory, so only the blank row shows the file was not
// loaded.
TEST(Startup, DefaultFileWithoutSettingsStaysUnread) {
    App app;
    app.Start({{"default.dbp", DataBytes({"2 22 1 7"})}});
    EXPECT_EQ(app.Row(1), "|||");
    EXPECT_EQ(app.Title(), "Вирдан - default.dbp");
}

TEST(Startup, HeightFieldsTakeOnlyNumberCharacters) {
    App app;
    app.Start();
    app.form->H1Edit()->setFocus();
    TypeText(app.form->H1Edit(), "1x2Е3 e");
    // The x, the Cyrillic Е and the space are dropped; the Latin e stays.
    EXPECT_EQ(app.form->H1Edit()->text(), "123e");
    TypeText(app.form->H1Edit(), QString(30, '1'));
    EXPECT_EQ(app.form->H1Edit()->text().size(), 20);
}
