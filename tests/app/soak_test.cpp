// Thousands of random user actions on the real window, with a fixed seed: the program keeps
// working, every save reads back to the same table, and after every action each cell holds
// what a plain model of the table says: an edit committed lands in its own cell, a cancelled
// one changes nothing, row commands shift the rows with their marks, a load brings back the
// saved table, and a row left out of the calculation stays so until it is taken back or
// stops being complete.
#include <QAbstractButton>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <vector>

#include "app_fixture.h"
#include "file_helpers.h"
#include "grid.h"
#include "gridfile.h"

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

// The table as the user should see it: rows 1 to 10, four cells each, and which rows are
// left out of the calculation.
struct Model {
    std::array<std::array<std::string, 4>, 11> cells;
    std::array<bool, 11> out{};
    std::array<std::string, 4>& operator[](int row) { return cells[static_cast<std::size_t>(row)]; }
    bool Complete(int row) const {
        for (const auto& cell : cells[static_cast<std::size_t>(row)])
            if (cell.find_first_not_of(' ') == std::string::npos) return false;
        return true;
    }
    void Move(int from, int to) {
        cells[static_cast<std::size_t>(to)] = cells[static_cast<std::size_t>(from)];
        out[static_cast<std::size_t>(to)] = out[static_cast<std::size_t>(from)];
    }
};
const std::array<std::string, 4> kBlankRow = {" ", " ", " ", " "};

void Blank(Model& m, int row) {
    m[row] = kBlankRow;
    m.out[static_cast<std::size_t>(row)] = false;
}

// What loading a saved table gives: the cleared table, then the file's non-empty lines in
// order, split at blanks, missing fields empty; a complete row left out was written with a
// fifth field "#", which marks it again.
Model Reloaded(Model saved) {
    Model out;
    for (int r = 1; r <= 10; ++r) Blank(out, r);
    int row = 1;
    for (int r = 1; r <= 10; ++r) {
        std::string line = saved[r][0] + " " + saved[r][1] + " " + saved[r][2] + " " + saved[r][3];
        if (saved.out[static_cast<std::size_t>(r)] && saved.Complete(r)) line += " #";
        std::stringstream in(line);
        std::vector<std::string> fields;
        for (std::string f; in >> f;) fields.push_back(f);
        if (fields.empty()) continue;
        for (int c = 0; c < 4; ++c)
            out[row][c] = c < static_cast<int>(fields.size()) ? fields[c] : "";
        out.out[static_cast<std::size_t>(row)] = fields.size() > 4 && fields[4] == "#";
        ++row;
    }
    return out;
}

// The characters a number cell's editor lets through.
std::string Filtered(const QString& typed) {
    std::string out;
    for (QChar ch : typed)
        if (ch.unicode() < 128 && std::strchr("0123456789,.e-+", static_cast<char>(ch.unicode())))
            out += static_cast<char>(ch.unicode());
    return out;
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
    QString pendingButton;  // the message box's button the current action chose
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        // Any other question (a save that thinks another program wrote the file, say) is
        // one no action asked for: counted and cancelled, so the soak fails at once rather
        // than wait for its timeout.
        if (auto* other = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            other && other->isVisible()) {
            const QString chosen = pendingButton;
            pendingButton.clear();
            for (QAbstractButton* b : other->buttons())
                if (!chosen.isEmpty() && b->text() == chosen) return b->click();
            ++unexpected;
            other->reject();
            return;
        }
        auto* box = dynamic_cast<QuestionBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        const int choice = pending;
        pending = -1;
        if (choice < 0) ++unexpected;
        if (choice == 1)
            box->PressFirst();
        else if (choice == 2 && box->Ui().second->isVisible())
            box->PressSecond();
        else
            box->close();
    });
    watcher.start(2);
    auto answerNext = [&](int choice) { pending = choice; };
    const int total = Actions();
    int saves = 0, loads = 0, calcs = 0, commits = 0, cancels = 0, menusWhileEditing = 0;
    long cellsChecked = 0;
    // A file dialog that no action asked for (a menu left in the menu bar's keyboard mode
    // can open one from a later key) is cancelled: nothing loads or saves behind the model's
    // back. The soak counts them.
    int strayDialogs = 0, unconfirmed = 0;
    auto cancelStrayDialogs = [&] {
        TFileDialog::BeforeExec = [&](QFileDialog& dlg) {
            ++strayDialogs;
            QTimer::singleShot(0, &dlg, [&dlg] { static_cast<QDialog&>(dlg).reject(); });
        };
    };
    cancelStrayDialogs();
    Model model;
    for (auto& row : model.cells) row = {"", "", "", ""};
    int toggles = 0;
    std::map<QString, Model> savedFiles;
    QMenuBar* bar = app.form->Ui().menu.Bar();
    auto closePopups = [&] {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            if (QWidget* popup = QApplication::activePopupWidget())
                Press(popup, Qt::Key_Escape);
            else if (bar->hasFocus())
                Press(bar, Qt::Key_Escape);
        }
        QApplication::processEvents();
    };
    for (int step = 0; step < total; ++step) {
        const int action = pick(15);
        switch (action) {
            case 0:
            case 1:
            case 2: {  // edit a cell, commit or cancel, with keys and menus in between
                app.form->activateWindow();
                app.form->Grid()->setFocus();
                const int row = 1 + pick(10), col = pick(4);
                app.form->Grid()->SetRow(row);
                app.form->Grid()->SetCol(col);
                Press(app.form->Grid(), Qt::Key_Return);
                if (app.form->Grid()->Editor->isVisible()) {
                    // Now and then a plain number, zero included: complete rows appear and
                    // a zero height makes the calculation fail with a floating-point error.
                    const QString typed = pick(3) ? QString::number(pick(12)) : randomText(8);
                    TypeText(app.form->Grid()->Editor, typed);
                    std::string expected = model[row][col] + Filtered(typed);
                    if (pick(4) == 0) {
                        Press(app.form->Grid()->Editor, Qt::Key_Backspace);
                        if (!expected.empty()) expected.pop_back();
                    }
                    for (int k = pick(4); k > 0; --k) {
                        const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
                            {Qt::Key_Up, Qt::NoModifier},        {Qt::Key_Down, Qt::NoModifier},
                            {Qt::Key_PageUp, Qt::NoModifier},    {Qt::Key_PageDown, Qt::NoModifier},
                            {Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_End, Qt::ControlModifier},
                            {Qt::Key_Left, Qt::NoModifier},      {Qt::Key_End, Qt::NoModifier}};
                        auto [key, mods] = keys[pick(8)];
                        Press(app.form->Grid()->Editor, key, mods);
                    }
                    if (pick(6) == 0) {  // a menu, opened and closed over the edit
                        ++menusWhileEditing;
                        if (pick(2)) {
                            QAction* top = pick(2) ? app.form->Ui().methodMenu.Action()
                                                   : app.form->Ui().fileMenu.Action();
                            QTest::mouseClick(bar, Qt::LeftButton, {},
                                              bar->actionGeometry(top).center());
                        } else {
                            const QPoint at = app.form->Grid()->Editor->rect().center();
                            QContextMenuEvent right(QContextMenuEvent::Mouse, at,
                                                    app.form->Grid()->Editor->mapToGlobal(at));
                            QApplication::sendEvent(app.form->Grid()->Editor, &right);
                        }
                        closePopups();
                        ASSERT_TRUE(app.form->Grid()->Editor->isVisible()) << "step " << step;
                    }
                    app.form->Grid()->Editor->setFocus();
                    if (pick(5)) {
                        Press(app.form->Grid()->Editor, Qt::Key_Return);
                        for (char& ch : expected)
                            if (ch == '.') ch = ',';
                        model[row][col] = expected;
                        // An edit that empties a cell takes the row's mark away.
                        if (!model.Complete(row)) model.out[static_cast<std::size_t>(row)] = false;
                        ++commits;
                    } else {
                        Press(app.form->Grid()->Editor, Qt::Key_Escape);
                        ++cancels;
                    }
                }
                break;
            }
            case 3: {  // move about with keys and clicks
                const Qt::Key keys[] = {
                    Qt::Key_Up,       Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                    Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,  Qt::Key_Tab,   Qt::Key_Escape};
                Press(app.form->Grid(), keys[pick(10)]);
                TRect r = app.form->Grid()->CellRect(pick(4), pick(6));
                if (r.Width() > 0)
                    QTest::mouseClick(app.form->Grid()->viewport(), Qt::LeftButton, {},
                                      QPoint(r.Left + 2, r.Top + 2));
                break;
            }
            case 4: {
                const bool remove = pick(2), acts = app.form->Grid()->HasFocus == 1;
                const int row = app.form->Grid()->Row();
                const bool lastFull = [&] {
                    for (const auto& cell : model[10])
                        if (cell.find_first_not_of(' ') == std::string::npos) return false;
                    return true;
                }();
                QTest::mouseClick(
                    remove ? app.form->Ui().deleteRowButton : app.form->Ui().insertRowButton,
                    Qt::LeftButton);
                if (acts && remove) {  // the rows below move up, an empty row comes last
                    for (int r = row; r < 10; ++r) model.Move(r + 1, r);
                    Blank(model, 10);
                } else if (acts && !lastFull) {  // the last row goes, the rest move down
                    const int at = std::min(row, 9);
                    for (int r = 10; r > at; --r) model.Move(r - 1, r);
                    Blank(model, at);
                }
                break;
            }
            case 5:
                if (pick(8) == 0) {
                    const int answer = pick(3);
                    answerNext(answer);
                    QTest::mouseClick(app.form->Ui().clearTableButton, Qt::LeftButton);
                    if (answer != 2)
                        for (int r = 1; r <= 10; ++r) Blank(model, r);
                }
                break;
            case 6:
                (pick(2) ? &app.form->Ui().straightItem : &app.form->Ui().brokenItem)
                    ->Action()
                    ->trigger();
                break;
            case 7:
                answerNext(pick(3));
                app.form->Ui().adviceItem.Action()->trigger();
                break;
            case 8:
            case 9: {  // heights, typed with whatever keys, then «Расчет»
                THeightEdit* f = pick(2) ? app.form->H1Edit() : app.form->H2Edit();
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
                const int before = app.accepted;
                app.form->Ui().saveItem.Action()->trigger();
                if (app.accepted == before) {  // the dialog was not confirmed in time
                    ++unconfirmed;
                    break;
                }
                // The file the window saved to: the one chosen, unless the dialog took the
                // name it proposed before the chosen one was typed.
                const std::string saved = app.form->DataFile();
                if (saved != app.dir.File(name)) ++unconfirmed;
                ExpectSaveReadsBack(saved, app.dir.File("again.dbp"));
                savedFiles[QFileInfo(QString::fromStdString(saved)).fileName()] = model;
                ++saves;
                break;
            }
            case 11: {
                QString name = QString("t%1.dbp").arg(pick(3));
                const bool confirm = pick(5) != 0;
                // A changed table is asked about first: written to its file, dropped, or the
                // load given up before its dialog.
                const bool asked = app.form->Table().Modified();
                const int choice = pick(3);
                if (asked) pendingButton = QStringList{"Да", "Нет", "Отмена"}[choice];
                const std::string current = app.form->DataFile();
                app.ChooseFile(name, confirm);
                const int before = app.accepted;
                app.form->Ui().loadItem.Action()->trigger();
                if (asked && choice == 0) {
                    ExpectSaveReadsBack(current, app.dir.File("again.dbp"));
                    savedFiles[QFileInfo(QString::fromStdString(current)).fileName()] = model;
                    ++saves;
                }
                if (asked && choice == 2) {
                    ASSERT_EQ(app.accepted, before) << "step " << step;  // no dialog at all
                    break;
                }
                const bool loaded = app.accepted != before;
                // The file the window loaded, as for a save.
                const QString read =
                    QFileInfo(QString::fromStdString(app.form->DataFile())).fileName();
                if (confirm && (!loaded || read != name)) ++unconfirmed;
                if (loaded) {
                    if (savedFiles.count(read)) {
                        model = Reloaded(savedFiles[read]);
                    } else {
                        for (int r = 1; r <= 10; ++r) Blank(model, r);
                    }
                }
                ++loads;
                break;
            }
            case 12:  // the close question dismissed with its close box
                answerNext(0);
                app.form->close();
                break;
            case 13:  // keys into the table: a number's character starts an edit, cancelled here
                app.form->Grid()->setFocus();
                Press(app.form->Grid(), Qt::Key_V, Qt::ControlModifier);
                TypeText(app.form->Grid(), randomText(3));
                if (app.form->Grid()->Editor->isVisible())
                    Press(app.form->Grid()->Editor, Qt::Key_Escape);
                break;
            case 14: {  // leave the current row out, or take it back: the key or the button
                std::vector<int> complete;
                for (int r = 1; r <= 10; ++r)
                    if (model.Complete(r)) complete.push_back(r);
                if (complete.empty() || pick(3) == 0) {  // a whole row typed first
                    app.form->activateWindow();
                    const int row = 1 + pick(10);
                    for (int c = 0; c < 4; ++c) {
                        const QString typed = QString::number(1 + pick(30));
                        app.TypeCell(c, row, typed);
                        model[row][c] = typed.toStdString();
                    }
                    complete.push_back(row);
                }
                if (pick(4) != 0) {
                    const int at = pick(static_cast<int>(complete.size()));
                    app.form->Grid()->SetRow(complete[static_cast<std::size_t>(at)]);
                }
                const int row = app.form->Grid()->Row();
                if (pick(2)) {
                    app.form->activateWindow();
                    app.form->Grid()->setFocus();
                    QApplication::processEvents();
                    Press(app.form->Grid(), Qt::Key_E, Qt::ControlModifier);
                } else {
                    QTest::mouseClick(app.form->Ui().excludeButton, Qt::LeftButton);
                }
                if (row >= 1 && row <= 10 && model.Complete(row)) {
                    model.out[static_cast<std::size_t>(row)] =
                        !model.out[static_cast<std::size_t>(row)];
                    ++toggles;
                }
                break;
            }
        }
        QApplication::processEvents();
        pending = -1;
        pendingButton.clear();
        cancelStrayDialogs();
        ASSERT_EQ(unexpected, 0) << "step " << step << " action " << action;
        ASSERT_TRUE(app.form->isVisible()) << "step " << step << " action " << action;
        ASSERT_NE(app.form->Grid(), nullptr);
        ASSERT_EQ(app.form->Grid()->RowCount(), 11) << "step " << step;
        ASSERT_EQ(app.CellText(0, 0), "C1") << "step " << step;
        ASSERT_EQ(app.CellText(3, 0), "H2") << "step " << step;
        for (int r = 1; r <= 10; ++r) {
            for (int c = 0; c < 4; ++c) {
                ASSERT_EQ(app.CellText(c, r), model[r][c])
                    << "step " << step << " action " << action << " row " << r << " col " << c;
                ++cellsChecked;
            }
            ASSERT_EQ(app.form->Grid()->Excluded(r), model.out[static_cast<std::size_t>(r)])
                << "step " << step << " action " << action << " row " << r;
        }
    }
    std::printf(
        "soak: %d actions, %d edits committed, %d cancelled, %d menus over an edit, %d saves, "
        "%d loads, %d calculations, %d rows left out or taken back, %zu errors shown, %ld cells "
        "checked, %d stray file dialogs cancelled, %d dialogs not confirmed in time\n",
        total, commits, cancels, menusWhileEditing, saves, loads, calcs, toggles, app.errors.size(),
        cellsChecked, strayDialogs, unconfirmed);
    EXPECT_GT(saves, 0);
}
