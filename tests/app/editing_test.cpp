// The cell editor on the real window: a typed value lands only in the cell the editor was
// opened on, whatever keys and menus come between.
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include "app_fixture.h"
#include "grid.h"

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

    // Focus really going elsewhere still cancels.
    OpenEditor(app, 3, 5);
    TypeText(app.form->Grid()->Editor, "4");
    app.form->H1Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(app.form->Grid()->Editor->isVisible());
    EXPECT_EQ(app.CellText(3, 5), "");
    EXPECT_EQ(app.form->Grid()->HasFocus, 0);
}
