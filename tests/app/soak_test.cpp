// Thousands of random user actions on the real window, with a fixed seed: the program keeps
// working, the table keeps its shape, and every save reads back to the same table.
#include <QFile>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "app_fixture.h"
#include "file_helpers.h"
#include "grid.h"

namespace {
// The table a data file holds as the reader sees it: its non-empty lines, blanks squeezed.
std::vector<std::string> TableOf(const std::string& bytes) {
    std::vector<std::string> rows;
    std::stringstream in(bytes);
    std::string line;
    std::getline(in, line);  // the header
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::string squeezed;
        for (char c : line)
            if (c != ' ' || (!squeezed.empty() && squeezed.back() != ' ')) squeezed += c;
        while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
        if (!squeezed.empty()) rows.push_back(squeezed);
    }
    return rows;
}

// A saved file, read into a fresh grid and written again, holds the same table.
void ExpectSaveReadsBack(const std::string& path, const std::string& again) {
    TGrid fresh(nullptr);
    fresh.SetColCount(4);
    fresh.InitCell(11);
    fresh.SetRowCount(11);
    ReadDataFile(&fresh, path.c_str(), true);
    ASSERT_TRUE(WriteDataFile(&fresh, again.c_str()));
    ASSERT_EQ(TableOf(ReadBytes(path)), TableOf(ReadBytes(again))) << path;
}

int Actions() {
    const char* n = std::getenv("VIRDAN_SOAK_ACTIONS");
    return n ? std::atoi(n) : VIRDAN_SOAK_DEFAULT;
}
}  // namespace

TEST(Soak, RandomUserActions) {
    App app;
    app.Start();
    std::mt19937 rng(20261215);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const QString alphabet = "0123456789,.,e-+ ЖжЁёabcXYZ";
    auto randomText = [&](int maxLen) {
        QString s;
        for (int i = pick(maxLen + 1); i > 0; --i) s += alphabet[pick(alphabet.size())];
        return s;
    };
    // One watcher answers every question box with the answer the current action chose;
    // an action that ends without its box (a floating-point error came first) leaves no
    // answer behind for the next one.
    int pending = -1, unexpected = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = dynamic_cast<TMessag1*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        const int choice = pending;
        pending = -1;
        if (choice < 0) ++unexpected;
        if (choice == 1)
            box->Button1Click();
        else if (choice == 2 && box->Button2->isVisible())
            box->Button2Click();
        else
            box->close();
    });
    watcher.start(2);
    auto answerNext = [&](int choice) { pending = choice; };
    const int total = Actions();
    int saves = 0, loads = 0, calcs = 0;
    for (int step = 0; step < total; ++step) {
        const int action = pick(14);
        switch (action) {
            case 0:
            case 1:
            case 2: {  // edit a cell, commit or cancel
                app.form->activateWindow();
                Grid1->setFocus();
                Grid1->SetRow(1 + pick(10));
                Grid1->SetCol(pick(4));
                Press(Grid1, Qt::Key_Return);
                if (Grid1->Editor->isVisible()) {
                    // Now and then a plain number, zero included: complete rows appear and
                    // a zero height makes the calculation fail with a floating-point error.
                    TypeText(Grid1->Editor, pick(3) ? QString::number(pick(12)) : randomText(8));
                    if (pick(4) == 0) Press(Grid1->Editor, Qt::Key_Backspace);
                    Press(Grid1->Editor, pick(5) ? Qt::Key_Return : Qt::Key_Escape);
                }
                break;
            }
            case 3: {  // move about with keys and clicks
                const Qt::Key keys[] = {
                    Qt::Key_Up,       Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                    Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,  Qt::Key_Tab,   Qt::Key_Escape};
                Press(Grid1, keys[pick(10)]);
                TRect r = Grid1->CellRect(pick(4), pick(6));
                if (r.Width() > 0)
                    QTest::mouseClick(Grid1->viewport(), Qt::LeftButton, {},
                                      QPoint(r.Left + 2, r.Top + 2));
                break;
            }
            case 4:
                QTest::mouseClick(pick(2) ? app.form->SpeedButton1 : app.form->SpeedButton2,
                                  Qt::LeftButton);
                break;
            case 5:
                if (pick(8) == 0) {
                    answerNext(pick(3));
                    QTest::mouseClick(app.form->SpeedButton3, Qt::LeftButton);
                }
                break;
            case 6:
                (pick(2) ? app.form->N5 : app.form->N6).Action()->trigger();
                break;
            case 7:
                answerNext(pick(3));
                app.form->N8.Action()->trigger();
                break;
            case 8:
            case 9: {  // heights, typed with whatever keys, then «Расчет»
                TSedit* f = pick(2) ? SEdit1 : SEdit2;
                f->setFocus();
                if (pick(3) == 0) f->selectAll();
                TypeText(f, randomText(6));
                if (pick(6) == 0) Press(f, Qt::Key_V, Qt::ControlModifier);
                if (pick(6) == 0) QTest::mouseClick(f, Qt::LeftButton);
                app.Calculate();
                ++calcs;
                break;
            }
            case 10: {  // save under one of three names, and check it reads back
                QString name = QString("t%1.dbp").arg(pick(3));
                app.ChooseFile(name);
                app.form->N3.Action()->trigger();
                ExpectSaveReadsBack(app.dir.File(name), app.dir.File("again.dbp"));
                ++saves;
                break;
            }
            case 11: {
                QString name = QString("t%1.dbp").arg(pick(3));
                app.ChooseFile(name, pick(5) != 0);
                app.form->N2.Action()->trigger();
                ++loads;
                break;
            }
            case 12:  // the close question dismissed with its close box
                answerNext(0);
                app.form->close();
                break;
            case 13:
                Grid1->setFocus();
                Press(Grid1, Qt::Key_V, Qt::ControlModifier);
                TypeText(Grid1, randomText(3));
                break;
        }
        QApplication::processEvents();
        pending = -1;
        ASSERT_EQ(unexpected, 0) << "step " << step << " action " << action;
        ASSERT_TRUE(app.form->isVisible()) << "step " << step << " action " << action;
        ASSERT_NE(Grid1, nullptr);
        ASSERT_EQ(Grid1->RowCount(), 11) << "step " << step;
        ASSERT_EQ(app.CellText(0, 0), "C1") << "step " << step;
        ASSERT_EQ(app.CellText(3, 0), "H2") << "step " << step;
    }
    std::printf("soak: %d actions, %d saves, %d loads, %d calculations, %zu errors shown\n", total,
                saves, loads, calcs, app.errors.size());
    EXPECT_GT(saves, 0);
}
