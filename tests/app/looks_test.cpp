// What the window shows at start and in its menus, and the title for any path.
#include <QMenu>
#include <QMenuBar>

#include "app_fixture.h"
#include "grid.h"

TEST(Looks, TheTableHasTheKeyboardFromTheStart) {
    App app;
    app.Start();
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), app.form->Grid());
    EXPECT_EQ(app.form->Grid()->HasFocus, 1);
    app.TypeTable(ExactRows());
    app.Heights("26", "17");
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    Press(app.form->Grid(), Qt::Key_Space);  // no calculation
    EXPECT_EQ(app.L3(), "= ???");
}

TEST(Looks, TheTitleShowsTheFilesOwnNameForAnyPath) {
    // Folders of Cyrillic names, far past 260 bytes, and a name that needs all of them.
    std::string folder;
    for (int i = 0; i < 12; ++i) folder += "/Калибровочные_таблицы_" + std::to_string(i);
    struct {
        std::string path, title;
    } cases[] = {
        {folder + "/Смесь_1.dbp", "Вирдан - Смесь_1.dbp"},
        {"Смесь.dbp", "Вирдан - Смесь.dbp"},
        {folder + "/", "Вирдан"},
        {"", "Вирдан - default.dbp"},  // no settings: the default table
    };
    for (auto& c : cases) {
        App app;
        app.Start({{"virdn.ini", c.path}});
        EXPECT_EQ(app.Title(), c.title) << c.path.size();
        app.ChooseFile("", false);
        app.form->Ui().saveItem.Action()->trigger();  // the save dialog proposes the same name
        const std::string proposed = app.form->Ui().saveDialog.FileName.str();  // file-system bytes
        EXPECT_EQ(c.title, proposed.empty() ? "Вирдан" : "Вирдан - " + proposed);
    }
}

TEST(Looks, MenusDrawSeparatorsAsLinesAndMarkOnlyTheCheckedMethod) {
    App app;
    app.Start();
    for (const TMenuItem* separator :
         {&app.form->Ui().fileSeparator, &app.form->Ui().methodSeparator}) {
        EXPECT_TRUE(separator->Action()->isSeparator());
        EXPECT_TRUE(separator->Action()->text().isEmpty());
    }
    auto marks = [&] {
        return std::pair(app.form->Ui().straightItem.Action()->isCheckable(),
                         app.form->Ui().brokenItem.Action()->isCheckable());
    };
    EXPECT_EQ(marks(), std::pair(true, false));
    app.form->Ui().brokenItem.Action()->trigger();
    EXPECT_EQ(marks(), std::pair(false, true));
    EXPECT_TRUE(app.form->Ui().brokenItem.Checked());
    app.form->Ui().brokenItem.Action()->trigger();  // choosing the chosen method keeps it
    EXPECT_TRUE(app.form->Ui().brokenItem.Checked());
    app.form->Ui().straightItem.Action()->trigger();
    EXPECT_EQ(marks(), std::pair(true, false));
}

TEST(Looks, AnEmptyCaptionGivesNoTitleText) {
    App app;
    app.Start();
    QString title = "<none>";
    OnNextModal([&](QWidget* w) {
        title = w->windowTitle();
        w->close();
    });
    app.form->Ui().adviceItem.Action()->trigger();  // "Ошибка калибровки !" on the empty table
    EXPECT_FALSE(title.isEmpty());                  // an empty one the window system would fill in
    EXPECT_TRUE(title.trimmed().isEmpty());
}
