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

// Every result and status whole: a large value and its U each on a line of their own, and a
// status too long for the bar given the lines it needs, with the whole text in its tooltip;
// a short one gives the window its own size back.
TEST(Looks, ResultsAndStatusesAreShownWhole) {
    App app;
    app.Start();
    const QSize own = app.form->size();
    app.TypeTable({{"100000", "22", "1", "7"},
                   {"1", "12", "100000", "6"},
                   {"100000", "14", "200000", "11"},
                   {"100000", "17", "300000", "16"}});
    app.Heights("26000", "17000");
    app.Calculate();
    ASSERT_TRUE(app.L3().starts_with("= ")) << app.L3();
    const auto& ui = app.form->Ui();
    for (auto [result, u] : {std::pair{ui.c1Result, ui.u1Result}, {ui.c2Result, ui.u2Result}}) {
        ASSERT_FALSE(u->text().isEmpty());
        EXPECT_FALSE(result->geometry().intersects(u->geometry()))
            << result->text().toStdString() << " / " << u->text().toStdString();
        EXPECT_LE(result->geometry().right(), ui.calculateButton->geometry().left());
    }
    // Out of the calibrated range (the straight line's one answer, negative), and a note of
    // what was not read: longer than one line.
    app.Heights("40.0.1", "9");
    app.form->ChooseStraightLine();
    const std::string said = app.Status();
    ASSERT_GT(said.size(), 60u) << said;
    EXPECT_EQ(ui.statusBar->toolTip().toStdString(), said.substr(2));
    EXPECT_GT(ui.statusBar->height(), 19);
    EXPECT_GT(app.form->height(), own.height());
    EXPECT_EQ(app.form->width(), own.width());
    EXPECT_TRUE(app.form->Client()->rect().contains(ui.statusBar->geometry()));
    // Two answers and two notes of what was not read, more than four lines at the bar's width:
    // it takes four lines, and the tooltip holds the rest.
    app.Heights("26000000000000.000.1", "17000000000000.000.1");
    app.form->ChooseBrokenLine();
    const QString longer = QString::fromStdString(app.Status()).trimmed();
    const QFontMetrics fm(ui.statusBar->font());
    const QRect wrapped =
        fm.boundingRect(QRect(0, 0, ui.statusBar->width(), 10000), Qt::TextWordWrap, longer);
    ASSERT_GT(wrapped.height(), 4 * fm.lineSpacing()) << longer.toStdString();
    EXPECT_EQ(ui.statusBar->height(), 19 + 3 * fm.lineSpacing());
    EXPECT_EQ(ui.statusBar->toolTip(), longer);
    EXPECT_TRUE(app.form->Client()->rect().contains(ui.statusBar->geometry()));
    app.form->ChooseStraightLine();
    app.Heights("", "");
    app.Calculate();  // "Ошибочная высота пика!": one line again
    EXPECT_EQ(ui.statusBar->height(), 19) << app.Status();
    EXPECT_EQ(app.form->size(), own);
}

// The window opens at its own size and may grow: the table takes the room, so that all ten
// rows show, the columns share the width, and the heights and the status bar stay under it.
TEST(Looks, TheWindowGrowsAndTheTableTakesTheRoom) {
    App app;
    app.Start();
    const auto& ui = app.form->Ui();
    const QSize own = app.form->size();
    const int heightsTop = ui.heightsBox->y(), calibration = ui.calibrationBox->height();
    app.form->resize(own + QSize(200, 180));
    QApplication::processEvents();
    EXPECT_EQ(ui.calibrationBox->height(), calibration + 180);
    EXPECT_EQ(ui.heightsBox->y(), heightsTop + 180);
    EXPECT_EQ(ui.statusBar->geometry().bottom(), app.form->Client()->height() - 1);
    EXPECT_EQ(ui.statusBar->width(), app.form->width());
    TCalibGrid* grid = app.form->Grid();
    const TRect last = grid->CellRect(0, 10);  // the tenth row whole in view
    EXPECT_GT(last.Height(), 0);
    EXPECT_LE(last.Top + last.Height(), grid->viewport()->height());
    int columns = 0;
    for (int c = 0; c < 4; ++c) columns += grid->ColWidths(c);
    EXPECT_GT(columns, grid->ClientWidth() - 8);
    EXPECT_LE(columns, grid->ClientWidth());
    app.form->resize(own);
    QApplication::processEvents();
    EXPECT_EQ(ui.calibrationBox->height(), calibration);
}
