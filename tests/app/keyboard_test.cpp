// Every command from the keyboard, with real key events on the real window.
#include <QMenu>
#include <QMenuBar>

#include "app_fixture.h"
#include "cdf_writer.h"
#include "grid.h"

namespace {
// A window's shortcuts act while it is the active window, as it is again for a user once a
// dialog over it has closed.
void Key(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    w->window()->activateWindow();
    QApplication::processEvents();
    QTest::keyClick(w, key, mods);
    QApplication::processEvents();
}
}  // namespace

TEST(Keyboard, MenuItemsShowTheirShortcutsAndTheyAct) {
    App app;
    app.Start();
    EXPECT_EQ(app.form->Ui().loadItem.Action()->shortcut(), QKeySequence("Ctrl+O"));
    EXPECT_EQ(app.form->Ui().saveItem.Action()->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_EQ(app.form->Ui().exitItem.Action()->shortcut(), QKeySequence("Ctrl+Q"));
    EXPECT_EQ(app.form->Ui().saveAsItem.Action()->shortcut(), QKeySequence("Ctrl+Shift+S"));
    EXPECT_EQ(app.form->Ui().newItem.Action()->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(U(app.form->Ui().loadItem.Caption()), "Загрузить");  // the texts stay

    app.TypeTable(ExactRows());
    app.ChooseFile("k.dbp");
    Key(app.form->Grid(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.Title(), "Вирдан - k.dbp");
    app.TypeCell(0, 1, "5");
    app.AnswerBox("Нет");  // the change is dropped before the load
    app.ChooseFile("k.dbp");
    Key(app.form->Grid(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(app.CellText(0, 1), "2");  // the saved table is back

    app.Heights("26", "17");
    Key(app.form->H2Edit(), Qt::Key_F9);
    EXPECT_EQ(app.L3(), "= 2.00");

    std::string line1;
    app.Answer(0, &line1);
    Key(app.form->Grid(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(line1, "Сохранить результаты ?");
    EXPECT_TRUE(app.form->isVisible());  // the question was closed: the window stays
}

TEST(Keyboard, RowCommandsPlotAndMenusWithoutAMouse) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    app.form->activateWindow();
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    app.form->Grid()->SetRow(1);
    Key(app.form->Grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(app.Row(1), "1|12|1|6");
    app.form->Grid()->SetRow(2);
    Key(app.form->Grid(), Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(app.Row(2), " | | | ");
    EXPECT_EQ(app.Row(3), "1|14|2|11");
    app.Answer(1);
    Key(app.form->Grid(), Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(app.Row(1), " | | | ");

    Key(app.form->Grid(), Qt::Key_F4);
    ASSERT_TRUE(app.form->Plot());
    EXPECT_TRUE(app.form->Plot()->isVisible());
    app.form->Plot()->close();

    app.form->activateWindow();
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    Key(app.form->Grid(), Qt::Key_F10);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->menuAction(), app.form->Ui().fileMenu.Action());
    Key(menu, Qt::Key_Escape);
}

// The keys for files act from the program's other windows as from the main window: Ctrl+S
// from the plot saves the table, Ctrl+H from the chromatogram window asks for more runs.
TEST(Keyboard, FileKeysActFromThePlotAndTheChromatogramWindow) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    Key(app.form->Grid(), Qt::Key_F4);
    ASSERT_TRUE(app.form->Plot() && app.form->Plot()->isVisible());
    app.ChooseFile("k.dbp");
    Key(app.form->Plot(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.Title(), "Вирдан - k.dbp");

    ASSERT_TRUE(WriteCdf(app.dir.File("a.cdf"), Injection(1040, 680, true, "Смесь 1")));
    app.form->ShowChromatograms({app.dir.Path("a.cdf")});
    ASSERT_TRUE(app.form->Chrom());
    QString asked;
    TFileDialog::BeforeExec = [&asked](QFileDialog& dlg) {
        asked = dlg.nameFilters().join(';');
        QTimer::singleShot(30, &dlg, [&dlg] { static_cast<QDialog&>(dlg).reject(); });
    };
    Key(app.form->Chrom(), Qt::Key_H, Qt::ControlModifier);
    EXPECT_TRUE(asked.contains("*.cdf")) << asked.toStdString();
}
