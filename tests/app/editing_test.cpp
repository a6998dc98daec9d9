// The cell editor on the real window: a typed value lands only in the cell the editor was
// opened on, whatever keys and menus come between.
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>

#include "app_fixture.h"
#include "grid.h"

namespace {
void OpenEditor(int col, int row) {
    Form1->Grid()->setFocus();
    QApplication::processEvents();
    Form1->Grid()->SetRow(row);
    Form1->Grid()->SetCol(col);
    Press(Form1->Grid(), Qt::Key_Return);
    ASSERT_TRUE(Form1->Grid()->Editor->isVisible());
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
    OpenEditor(0, 6);
    TypeText(Form1->Grid()->Editor, "9");
    for (auto [key, mods] : {std::pair{Qt::Key_Down, Qt::NoModifier},
                             {Qt::Key_Down, Qt::NoModifier},
                             {Qt::Key_PageDown, Qt::NoModifier},
                             {Qt::Key_Up, Qt::NoModifier},
                             {Qt::Key_PageUp, Qt::NoModifier},
                             {Qt::Key_End, Qt::ControlModifier},
                             {Qt::Key_Home, Qt::ControlModifier}}) {
        Press(Form1->Grid()->Editor, key, mods);
        EXPECT_EQ(Form1->Grid()->Row(), 6) << key;
        EXPECT_EQ(Form1->Grid()->Col(), 0) << key;
    }
    EXPECT_TRUE(Form1->Grid()->Editor->isVisible());
    Press(Form1->Grid()->Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Column(app, 0), "|||||9|||||");
    EXPECT_EQ(Form1->Grid()->Row(), 6);  // the commit moves across, to H1 of the same row
    EXPECT_EQ(Form1->Grid()->Col(), 1);
}

TEST(Editing, APopupMenuIsNotALossOfFocus) {
    App app;
    app.Start();
    QMenuBar* bar = app.form->MainMenu1.Bar();
    QAction* method = app.form->N4.Action();

    // The grid keeps its focus marks while a menu is open over it.
    Form1->Grid()->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(Form1->Grid()->HasFocus, 1);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(method).center());
    ASSERT_NE(OpenPopup(), nullptr);
    EXPECT_EQ(Form1->Grid()->HasFocus, 1);
    EXPECT_EQ(Form1->Grid()->PolosaOn, 1);
    Press(OpenPopup(), Qt::Key_Escape);
    Press(bar, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(Form1->Grid()->hasFocus());

    // The method menu opened and closed over an open editor: the edit goes on.
    OpenEditor(1, 3);
    TypeText(Form1->Grid()->Editor, "7");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(method).center());
    QMenu* menu = OpenPopup();
    ASSERT_NE(menu, nullptr);
    Press(menu, Qt::Key_Escape);
    QApplication::processEvents();
    Press(bar, Qt::Key_Escape);  // out of the menu bar, as a second Escape does
    QApplication::processEvents();
    ASSERT_TRUE(Form1->Grid()->Editor->isVisible());
    EXPECT_TRUE(Form1->Grid()->Editor->hasFocus());
    EXPECT_EQ(Form1->Grid()->Editor->text(), "7");
    Press(Form1->Grid()->Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(app.CellText(1, 3), "7");

    // The editor's own context menu: its Paste goes through the column's filter.
    OpenEditor(2, 4);
    QGuiApplication::clipboard()->setText("1a2.5x\n");
    const QPoint at = Form1->Grid()->Editor->rect().center();
    QContextMenuEvent right(QContextMenuEvent::Mouse, at, Form1->Grid()->Editor->mapToGlobal(at));
    QApplication::sendEvent(Form1->Grid()->Editor, &right);
    menu = OpenPopup();
    ASSERT_NE(menu, nullptr);
    QAction* paste = PasteActionOf(menu);
    ASSERT_NE(paste, nullptr);
    paste->trigger();
    menu->close();
    QApplication::processEvents();
    ASSERT_TRUE(Form1->Grid()->Editor->isVisible());
    EXPECT_EQ(Form1->Grid()->Editor->text(), "12.5");
    Press(Form1->Grid()->Editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(app.CellText(2, 4), "12,5");

    // Focus really going elsewhere still cancels.
    OpenEditor(3, 5);
    TypeText(Form1->Grid()->Editor, "4");
    Form1->H1Edit()->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(Form1->Grid()->Editor->isVisible());
    EXPECT_EQ(app.CellText(3, 5), "");
    EXPECT_EQ(Form1->Grid()->HasFocus, 0);
}
