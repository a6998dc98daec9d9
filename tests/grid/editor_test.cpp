// The in-place editor driven as a user drives it: real keys and clicks, with the event
// loop delivering the commit.
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "grid_fixture.h"
#include "gui_helpers.h"

namespace {
struct Shown {
    QWidget window;
    QLineEdit other{&window};
    TGrid* grid;
    Shown(bool cellMode = true, int across = 1) {
        window.resize(400, 300);
        auto g = MakeGrid(4, 11, cellMode);
        grid = g.release();
        grid->setParent(&window);
        grid->setGeometry(0, 0, 360, 240);
        grid->SetDigitEd("ddxn");
        grid->EditAcross = static_cast<unsigned char>(across);
        other.setGeometry(0, 250, 100, 20);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        grid->setFocus();
        QApplication::processEvents();
    }
    void Open(int col, int row) {
        grid->SetRow(row);
        grid->SetCol(col);
        grid->setFocus();
        Press(grid, Qt::Key_Return);
    }
    void Commit() {
        Press(grid->Editor, Qt::Key_Return);
        QApplication::processEvents();
    }
};
}  // namespace

TEST(Editor, EnterOpensOverTheCellAndCommitStoresWithAComma) {
    Shown s;
    s.Open(0, 1);
    ASSERT_TRUE(s.grid->Editor->isVisible());
    EXPECT_EQ(s.grid->HasFocus, 0);
    TRect r = s.grid->CellRect(0, 1);
    EXPECT_EQ(s.grid->Editor->geometry(), QRect(r.Left, r.Top, r.Width(), r.Height()));
    TypeText(s.grid->Editor, "1.5");
    Press(s.grid->Editor, Qt::Key_Return);
    EXPECT_EQ(Cell(*s.grid, 0, 1), "");  // the commit arrives later, by message
    QApplication::processEvents();
    EXPECT_EQ(Cell(*s.grid, 0, 1), "1,5");
    EXPECT_FALSE(s.grid->Editor->isVisible());
    EXPECT_EQ(s.grid->HasFocus, 1);
}

TEST(Editor, DigitColumnsFilterKeysOthersTakeAll) {
    Shown s;
    s.Open(0, 1);
    TypeText(s.grid->Editor, "a1x,.e-+Ж2");
    Press(s.grid->Editor, Qt::Key_Backspace);
    EXPECT_EQ(s.grid->Editor->text(), "1,.e-+");
    Press(s.grid->Editor, Qt::Key_V, Qt::ControlModifier);  // Ctrl+V is refused too
    EXPECT_EQ(s.grid->Editor->text(), "1,.e-+");
    Press(s.grid->Editor, Qt::Key_Escape);
    s.Open(2, 1);
    TypeText(s.grid->Editor, "Жa 1");
    EXPECT_EQ(s.grid->Editor->text(), "Жa 1");
    s.Commit();
    EXPECT_EQ(Cell(*s.grid, 2, 1), Ansi("Жa 1").str());
}

// A character the column takes starts the cell's edit with it, as in a spreadsheet; one it
// refuses does nothing, and Escape keeps the old text.
TEST(Editor, TheFirstKeyTypedStartsTheEdit) {
    Shown s;
    s.grid->PutCell(0, 1, "9");
    s.grid->SetRow(1);
    s.grid->SetCol(0);
    TypeText(s.grid, "a");  // not a number's character: nothing opens
    EXPECT_FALSE(s.grid->Editor->isVisible());
    TypeText(s.grid, "4");
    ASSERT_TRUE(s.grid->Editor->isVisible());
    TypeText(s.grid->Editor, ".5");
    EXPECT_EQ(s.grid->Editor->text(), "4.5");
    s.Commit();
    EXPECT_EQ(Cell(*s.grid, 0, 1), "4,5");
    s.grid->SetRow(1);
    s.grid->SetCol(0);
    TypeText(s.grid, "7");
    Press(s.grid->Editor, Qt::Key_Escape);
    EXPECT_EQ(Cell(*s.grid, 0, 1), "4,5");
}

TEST(Editor, EmptyCommitStoresTheEmptyValue) {
    Shown s;
    s.grid->PutCell(1, 2, "9");
    s.Open(1, 2);
    Press(s.grid->Editor, Qt::Key_Backspace);
    s.Commit();
    EXPECT_EQ(Cell(*s.grid, 1, 2), "");
}

TEST(Editor, CursorMovesAfterACommit) {
    struct {
        int across, col, row, wantCol, wantRow;
    } cases[] = {
        {1, 3, 4, 0, 5}, {1, 3, 10, 3, 10}, {1, 1, 4, 2, 4}, {0, 1, 4, 1, 5}, {0, 1, 10, 1, 10}};
    for (auto& c : cases) {
        Shown s(true, c.across);
        s.grid->SetDigitEd("");
        s.Open(c.col, c.row);
        s.Commit();
        EXPECT_EQ(s.grid->Col(), c.wantCol) << c.across << " " << c.col << "," << c.row;
        EXPECT_EQ(s.grid->Row(), c.wantRow) << c.across << " " << c.col << "," << c.row;
    }
}

// Only Escape drops what was typed. Leaving the cell for another control, another cell, with
// Tab or for another window stores it at once in the cell it was typed in, as a commit
// stores it (a comma for a point, the table-changed notice), without moving the cursor or
// taking the focus from where it went.
TEST(Editor, OnlyEscapeCancelsLeavingTheCellStoresIt) {
    Shown s;
    int notices = 0;
    s.grid->OnCellsChanged = [&notices] { ++notices; };
    s.grid->PutCell(0, 3, "7");
    s.Open(0, 3);
    TypeText(s.grid->Editor, "5");
    Press(s.grid->Editor, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(s.grid->Editor->isVisible());
    EXPECT_EQ(Cell(*s.grid, 0, 3), "7");
    EXPECT_EQ(notices, 0);

    QWidget elsewhere;  // another window of the program
    const struct {
        const char* how;
        std::function<void()> leave;
        QWidget* focusGoesTo;
    } ways[] = {
        {"a click on another field", [&] { QTest::mouseClick(&s.other, Qt::LeftButton); },
         &s.other},
        {"Tab", [&] { Press(s.grid->Editor, Qt::Key_Tab); }, nullptr},
        {"a click on another cell",
         [&] {
             const TRect r = s.grid->CellRect(1, 5);
             QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {},
                               QPoint(r.Left + 4, r.Top + 4));
         },
         s.grid},
        {"another window",
         [&] {
             elsewhere.show();
             elsewhere.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
         },
         nullptr},
    };
    for (const auto& w : ways) {
        SCOPED_TRACE(w.how);
        s.grid->PutCell(0, 3, "");
        s.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.window));
        notices = 0;
        s.Open(0, 3);
        TypeText(s.grid->Editor, "5.2");
        w.leave();
        QApplication::processEvents();
        EXPECT_FALSE(s.grid->Editor->isVisible());
        EXPECT_EQ(Cell(*s.grid, 0, 3), "5,2");
        EXPECT_EQ(notices, 1);
        if (w.focusGoesTo) {
            EXPECT_EQ(QApplication::focusWidget(), w.focusGoesTo);
        }
        if (w.focusGoesTo == s.grid) {
            EXPECT_EQ(s.grid->Row(), 5);  // the click's own cell
        }
    }
    // Back from the other window, the table has the keyboard.
    elsewhere.hide();
    s.window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.window));
    EXPECT_EQ(QApplication::focusWidget(), s.grid);

    // A cell opened and left as it was is no change.
    notices = 0;
    s.Open(0, 3);
    QTest::mouseClick(&s.other, Qt::LeftButton);
    EXPECT_EQ(notices, 0);
}

// Enter's commit comes by message; a key typed before it arrives neither takes the committed
// cell nor loses the text committed.
TEST(Editor, AKeyTypedBeforeTheCommitArrivesGoesToTheNextCell) {
    Shown s;
    s.Open(0, 2);
    TypeText(s.grid->Editor, "5");
    Press(s.grid->Editor, Qt::Key_Return);
    TypeText(s.grid, "6");  // before the event loop delivers the commit
    EXPECT_EQ(Cell(*s.grid, 0, 2), "5");
    ASSERT_TRUE(s.grid->Editor->isVisible());
    EXPECT_EQ(s.grid->Col(), 1);
    EXPECT_EQ(s.grid->Editor->text(), "6");
    QApplication::processEvents();  // the commit's message changes nothing now
    EXPECT_EQ(Cell(*s.grid, 0, 2), "5");
    EXPECT_TRUE(s.grid->Editor->isVisible());
    s.Commit();
    EXPECT_EQ(Cell(*s.grid, 1, 2), "6");
}

TEST(Editor, NoEditorInRowModeOrOnLockedColumns) {
    Shown rowMode(false);
    rowMode.Open(0, 1);
    EXPECT_FALSE(rowMode.grid->Editor->isVisible());
    Shown s;
    s.Open(3, 1);  // "n"
    EXPECT_FALSE(s.grid->Editor->isVisible());
}

TEST(Editor, DoubleClickOpensTheEditor) {
    Shown s;
    TRect r = s.grid->CellRect(1, 2);
    QPoint at(r.Left + 5, r.Top + 5);
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(s.grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(s.grid->Row(), 2);
    EXPECT_EQ(s.grid->Col(), 1);
    EXPECT_TRUE(s.grid->Editor->isVisible());
}

TEST(Editor, FocusMessagesSwitchTheHighlight) {
    Shown s;
    s.grid->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s.grid->HasFocus, 1);
    EXPECT_EQ(s.grid->StripeShown, 1);
    s.other.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(s.grid->HasFocus, 0);
    EXPECT_EQ(s.grid->StripeShown, 0);
}
