// What a screen reader reads, asked through Qt's accessibility interfaces directly (no
// reader listens headless).
#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QLabel>

#include "aboutbox.h"
#include "app_fixture.h"
#include "grid.h"
#include "gridaccess.h"
#include "scoped_hook.h"

namespace {
std::string Name(QObject* o) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    return a ? a->text(QAccessible::Name).toStdString() : "<none>";
}

// The texts of a window's readable parts, in one string.
std::string Readable(QWidget* w) {
    std::string all;
    // The search is recursive, so labels nested in layouts or panels count too. A widget is
    // visible only while its window is shown, so a box must be read before it closes.
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisible()) continue;
        const std::string n = Name(c);
        // Each name is closed with a bar, so a test that looks for "OK|" also checks that the name
        // ends there and has no further text.
        if (!n.empty() && n != "<none>") all += n + "|";
    }
    return all;
}
}  // namespace

TEST(Accessibility, TheGridIsATableOfItsCellTexts) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(app.form->Grid());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 10);
    EXPECT_EQ(table->columnCount(), 4);
    std::string headers;
    for (int c = 0; c < 4; ++c) {
        // Table rows count from 0 and leave out the header, so 3 is the fourth data row. Each of
        // its cells must lead back to the one header of its own column.
        QAccessibleInterface* cell = table->cellAt(3, c);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        const auto h = cell->tableCellInterface()->columnHeaderCells();
        ASSERT_EQ(h.size(), 1);
        headers += h[0]->text(QAccessible::Name).toStdString() + " ";
        EXPECT_EQ(h[0]->role(), QAccessible::ColumnHeader);
    }
    EXPECT_EQ(headers, "C1 H1 C2 H2 ");
    EXPECT_EQ(table->cellAt(3, 3)->text(QAccessible::Name).toStdString(), "16");  // row 4
    EXPECT_EQ(table->cellAt(4, 0)->text(QAccessible::Name).toStdString(), "");
    // Four headers and 10 rows of 4 cells make 44 children. The headers come first, so cell (3, 3)
    // is child (3 + 1) * 4 + 3 = 19.
    EXPECT_EQ(grid->childCount(), 44);
    EXPECT_EQ(grid->indexOfChild(table->cellAt(3, 3)), 19);

    // The current cell is the focus, and its moves and edits are announced.
    std::vector<std::pair<int, int>> events;  // type, child
    // The hook writes to events by reference, so events is declared before it and outlives it.
    ScopedHook hook(AccessibleEventHook,
                    std::function<void(QAccessibleEvent*)>(
                        [&](QAccessibleEvent* e) { events.emplace_back(e->type(), e->child()); }));
    app.form->activateWindow();
    app.form->Grid()->setFocus();
    QApplication::processEvents();
    // The grid's own rows count the header as row 0. Down from grid row 2 therefore lands on grid
    // row 3, which the table interface calls row 2.
    app.form->Grid()->SetRow(2);
    app.form->Grid()->SetCol(1);
    QTest::keyClick(app.form->Grid(), Qt::Key_Down);
    QAccessibleInterface* focus = grid->focusChild();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->tableCellInterface()->rowIndex(), 2);  // grid row 3
    EXPECT_EQ(focus->tableCellInterface()->columnIndex(), 1);
    EXPECT_EQ(focus->text(QAccessible::Name).toStdString(), "14");
    ASSERT_FALSE(events.empty());
    // The focus must be the last thing announced after the move. Its child index is (2 + 1) * 4 +
    // 1 = 13, by the same numbering as indexOfChild.
    EXPECT_EQ(events.back(), std::pair(int(QAccessible::Focus), 3 * 4 + 1));
    // Emptied so that the search below can find only what the edit announces.
    events.clear();
    app.TypeCell(1, 3, "15");
    // Child -1 means the event is about the table itself and not one of its children.
    EXPECT_NE(
        std::find(events.begin(), events.end(), std::pair(int(QAccessible::TableModelChanged), -1)),
        events.end());
    EXPECT_EQ(table->cellAt(2, 1)->text(QAccessible::Name).toStdString(), "15");
}

TEST(Accessibility, EveryTextOfTheBoxesAndTheWindowIsReadable) {
    App app;
    app.Start();
    // The question box: both lines and the buttons.
    std::string question;
    // The handler is set before the box opens and reads it while its widgets are still visible. It
    // then closes the box, so the call that opened it can return and the text can be checked.
    OnNextModal([&](QWidget* w) {
        question = Readable(w);
        w->close();
    });
    AskQuestion(Ansi("Файл не сохранен:|t.dbp"), Ansi("Сообщение"), "OK");
    EXPECT_NE(question.find("Файл не сохранен:|"), std::string::npos) << question;
    EXPECT_NE(question.find("t.dbp|"), std::string::npos) << question;
    EXPECT_NE(question.find("OK|"), std::string::npos) << question;

    // The advice box.
    app.TypeTable(SkewedRows());
    std::string advice;
    OnNextModal([&](QWidget* w) {
        advice = Readable(w);
        w->close();
    });
    app.form->Ui().adviceItem.Action()->trigger();
    EXPECT_NE(advice.find("Режим расчета 'Прямая линия' даст|"), std::string::npos) << advice;
    EXPECT_NE(advice.find(" ошибку в  2.8%.|"), std::string::npos) << advice;
    EXPECT_NE(advice.find("Прямая|"), std::string::npos) << advice;

    // The about box.
    std::string about;
    OnNextModal([&](QWidget* w) {
        about = Readable(w);
        w->close();
    });
    app.form->Ui().aboutItem.Action()->trigger();
    // These are looked for without a closing bar, so each may be just a part of a longer label.
    for (const char* text : {"Программа  для учета ", "взаимного влияния",
                             "хроматографических пиков", "ver.1.2", "Два перекрывающихся пика"})
        EXPECT_NE(about.find(text), std::string::npos) << text << " in " << about;

    // The results and the status bar.
    app.Heights("40", "9");
    app.Calculate();
    const std::string window = Readable(app.form);
    for (const char* text :
         {"= 3.90|", "= 1.02|", "Отношение концентраций выходит за границы калибровки!"})
        EXPECT_NE(window.find(text), std::string::npos) << text << " in " << window;
    // The uncertainty beside each result is read with its value, and follows it.
    EXPECT_EQ(Name(app.form->Ui().u1Result), "U(C1) ± 0.83");
    EXPECT_EQ(Name(app.form->Ui().u2Result), "U(C2) ± 0.17");
    app.Heights("26", "17");
    app.Calculate();
    // The name is first compared with what the label shows, then with a fixed figure. The second
    // check would catch a label and name that both kept the earlier 0.83.
    EXPECT_EQ(Name(app.form->Ui().u1Result),
              "U(C1) " + app.form->Ui().u1Result->text().toStdString());
    EXPECT_EQ(Name(app.form->Ui().u1Result), "U(C1) ± 0.35");
    // A result gone stale, or refused, leaves no old value in the name.
    QTest::mouseClick(app.form->H1Edit(), Qt::LeftButton);
    EXPECT_EQ(Name(app.form->Ui().u1Result), "U(C1)");
    EXPECT_EQ(Name(app.form->Ui().u2Result), "U(C2)");
    app.Calculate();
    // The value has to be back in the name before the refused calculation, or the checks after it
    // would pass on names that were already bare.
    ASSERT_EQ(Name(app.form->Ui().u1Result), "U(C1) ± 0.35");
    app.Heights("0", "17");  // refused: a wrong height
    app.Calculate();
    EXPECT_EQ(Name(app.form->Ui().u1Result), "U(C1)");
    EXPECT_EQ(Name(app.form->Ui().u2Result), "U(C2)");
}

// A reader walks the grid by index: the four column headers, then the cells row by row, each
// index the one indexOfChild gives back; an edit names exactly the cell it changed.
TEST(Accessibility, ChildrenByIndexAndTheEditedCell) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(app.form->Grid());
    ASSERT_NE(grid, nullptr);
    const std::vector<std::string> headers = {"C1", "H1", "C2", "H2"};
    for (int i = 0; i < grid->childCount(); ++i) {
        QAccessibleInterface* c = grid->child(i);
        ASSERT_NE(c, nullptr) << i;
        EXPECT_EQ(grid->indexOfChild(c), i);
        // Children 0 to 3 give row -1, the headers. Child 19 gives row 19 / 4 - 1 = 3 and column
        // 3.
        const int row = i / 4 - 1, col = i % 4;
        if (row < 0) {
            EXPECT_EQ(c->role(), QAccessible::ColumnHeader) << i;
            EXPECT_EQ(c->text(QAccessible::Name).toStdString(), headers[col]) << i;
        } else {
            EXPECT_EQ(c->role(), QAccessible::Cell) << i;
            EXPECT_EQ(c->tableCellInterface()->rowIndex(), row) << i;
            EXPECT_EQ(c->tableCellInterface()->columnIndex(), col) << i;
            // CellText takes the column first and a grid row that counts the header, hence row +
            // 1.
            EXPECT_EQ(c->text(QAccessible::Name).toStdString(), app.CellText(col, row + 1)) << i;
        }
    }

    struct Change {
        int firstRow, lastRow, firstColumn, lastColumn;
        bool operator==(const Change&) const = default;
    };
    std::vector<Change> changes;
    ScopedHook hook(
        AccessibleEventHook, std::function<void(QAccessibleEvent*)>([&](QAccessibleEvent* e) {
            // The cast below is valid only for this event type, so others are dropped first. The
            // four bounds are copied out because the event need not outlive the hook call.
            if (e->type() != QAccessible::TableModelChanged) return;
            auto* t = static_cast<QAccessibleTableModelChangeEvent*>(e);
            changes.push_back({t->firstRow(), t->lastRow(), t->firstColumn(), t->lastColumn()});
        }));
    app.TypeCell(2, 3, "5");  // grid row 3, the third column
    ASSERT_FALSE(changes.empty());
    // Grid row 3 is table row 2, and column 2 is the third. First and last are equal both ways, so
    // the event covers this one cell and a reader need not reread the whole table.
    EXPECT_EQ(changes.front(), (Change{2, 2, 2, 2}));
}
