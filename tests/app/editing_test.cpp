// The cell editor on the real window: a typed value lands only in the cell the editor was
// opened on, whatever keys and menus come between.
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include "app_fixture.h"
#include "grid.h"
#include "recovery.h"

namespace {
void OpenEditor(App& app, int col, int row) {
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    app.form->Grid()->SetRow(row);
    app.form->Grid()->SetCol(col);
    Press(app.form->Grid(), Qt::Key_Return);
    ASSERT_TRUE(app.form->Grid()->Editor->isVisible());
}

QMenu* OpenPopup() {
    QApplication::processEvents();
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

std::string Column(App& app, int col) {
    std::string s;
    for (int r = 1; r <= 10; ++r) s += app.CellText(col, r) + "|";
    return s;
}
}  // namespace

TEST(Editing, KeysTheEditorDoesNotUseStayInIt) {
    App app;
    app.Start();
    OpenEditor(app, 0, 6);
    TypeText(app.form->Grid()->Editor, "9");
    for (auto [key, mods] : {std::pair{Qt::Key_Down, Qt::NoModifier},
                             {Qt::Key_Down, Qt::NoModifier},
                             {Qt::Key_PageDown, Qt::NoModifier},
                             {Qt::Key_Up, Qt::NoModifier},
                             {Qt::Key_PageUp, Qt::NoModifier},
                             {Qt::Key_End, Qt::ControlModifier},
                             {Qt::Key_Home, Qt::ControlModifier}}) {
        Press(app.form->Grid()->Editor, key, mods);
        EXPECT_EQ(app.form->Grid()->Row(), 6) << key;
        EXPECT_EQ(app.form->Grid()->Col(), 0) << key;
    }
    EXPECT_TRUE(app.form->Grid()->Editor->isVisible());
    Press(app.form->Grid()->Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Column(app, 0), "|||||9|||||");
    EXPECT_EQ(app.form->Grid()->Row(), 6);  // the commit moves across, to H1 of the same row
    EXPECT_EQ(app.form->Grid()->Col(), 1);
}

TEST(Editing, APopupMenuIsNotALossOfFocus) {
    App app;
    app.Start();
    QMenuBar* bar = app.form->Ui().menu.Bar();
    QAction* method = app.form->Ui().methodMenu.Action();

    // The grid keeps its focus marks while a menu is open over it.
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(app.form->Grid()->HasFocus, 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(method).center());
    ASSERT_NE(OpenPopup(), nullptr);
    EXPECT_EQ(app.form->Grid()->HasFocus, 1);
    EXPECT_EQ(app.form->Grid()->StripeShown, 1);
    Press(OpenPopup(), Qt::Key_Escape);
    Press(bar, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(app.form->Grid()->hasFocus());

    // The method menu opened and closed over an open editor: the edit goes on.
    OpenEditor(app, 1, 3);
    TypeText(app.form->Grid()->Editor, "7");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(method).center());
    QMenu* menu = OpenPopup();
    ASSERT_NE(menu, nullptr);
    Press(menu, Qt::Key_Escape);
    QApplication::processEvents();
    Press(bar, Qt::Key_Escape);  // out of the menu bar, as a second Escape does
    QApplication::processEvents();
    ASSERT_TRUE(app.form->Grid()->Editor->isVisible());
    EXPECT_TRUE(app.form->Grid()->Editor->hasFocus());
    EXPECT_EQ(app.form->Grid()->Editor->text(), "7");
    Press(app.form->Grid()->Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(app.CellText(1, 3), "7");

    // The editor's own context menu: its Paste goes through the column's filter.
    OpenEditor(app, 2, 4);
    QGuiApplication::clipboard()->setText("1a2.5x\n");
    const QPoint at = app.form->Grid()->Editor->rect().center();
    QContextMenuEvent right(QContextMenuEvent::Mouse, at,
                            app.form->Grid()->Editor->mapToGlobal(at));
    QApplication::sendEvent(app.form->Grid()->Editor, &right);
    menu = OpenPopup();
    ASSERT_NE(menu, nullptr);
    QAction* paste = PasteActionOf(menu);
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    QApplication::processEvents();
    ASSERT_TRUE(app.form->Grid()->Editor->isVisible());
    EXPECT_EQ(app.form->Grid()->Editor->text(), "12.5");
    Press(app.form->Grid()->Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(app.CellText(2, 4), "12,5");

    // Focus really going elsewhere stores what was typed.
    OpenEditor(app, 3, 5);
    TypeText(app.form->Grid()->Editor, "4");
    app.form->H1Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(app.form->Grid()->Editor->isVisible());
    EXPECT_EQ(app.CellText(3, 5), "4");
    EXPECT_EQ(app.form->Grid()->HasFocus, 0);
}

// A cell typed and left unfinished is the table's as soon as it is left, and every command
// that reads or writes the table takes it: the calculation, the save (by the key, by the
// close question), a dialog opened over it, the recovery file; a row command on the tool bar
// leaves the edit alone rather than move rows under it.
TEST(Editing, ACellLeftUnfinishedIsKept) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    app.Heights("26", "17");
    app.Calculate();
    ASSERT_EQ(app.L3(), "= 2.00");

    // «Расчет» clicked while H2 of row 4 is being typed: calculated with the new height.
    OpenEditor(app, 3, 4);
    TypeText(app.form->Grid()->Editor, "7");
    QTest::mouseClick(app.form->Ui().calculateButton, Qt::LeftButton);
    EXPECT_EQ(app.CellText(3, 4), "167");
    EXPECT_NE(app.L3(), "= 2.00");
    app.TypeCell(3, 4, "16");

    // F9 from inside the editor: the same, and the table keeps the keyboard.
    OpenEditor(app, 1, 4);
    TypeText(app.form->Grid()->Editor, "0");
    Press(app.form->Grid()->Editor, Qt::Key_F9);
    EXPECT_EQ(app.CellText(1, 4), "160");
    EXPECT_EQ(QApplication::focusWidget(), app.form->Grid());
    app.TypeCell(1, 4, "16");

    // A row command while the cell is open changes no row; the edit goes on.
    OpenEditor(app, 0, 2);
    TypeText(app.form->Grid()->Editor, "5");
    QTest::mouseClick(app.form->Ui().deleteRowButton, Qt::LeftButton);
    EXPECT_EQ(app.Row(2), "1|12|1|6");
    ASSERT_TRUE(app.form->Grid()->Editor->isVisible());
    EXPECT_EQ(app.form->Grid()->Editor->text(), "15");

    // A question over the window takes the focus: the cell is stored before it is answered,
    // and stays stored when it is cancelled.
    app.Answer(2);
    QTest::mouseClick(app.form->Ui().clearTableButton, Qt::LeftButton);
    EXPECT_EQ(app.Row(2), "15|12|1|6");
    const std::optional<Recovery> kept = ReadRecovery(app.form->RecoveryFile());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->table.rows[1][0], "15");

    // Ctrl+S with a cell open saves what it shows.
    app.ChooseFile("t.dbp");
    app.form->activateWindow();
    OpenEditor(app, 2, 3);
    TypeText(app.form->Grid()->Editor, ".5");
    Press(app.form->Grid()->Editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(app.CellText(2, 3), "2,5");
    const auto saved = [&app] {
        CalibTable t;
        ReadDataTable(app.dir.File("t.dbp").c_str(), t);
        return t;
    };
    EXPECT_EQ(saved().rows[2][2], "2,5");

    // Closing the window with a cell open: «Да» saves it too.
    OpenEditor(app, 0, 1);
    TypeText(app.form->Grid()->Editor, "1");
    app.Answer(1);
    app.form->close();
    QApplication::processEvents();
    EXPECT_EQ(saved().rows[0][0], "21");
}
