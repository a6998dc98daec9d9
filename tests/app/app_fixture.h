// The real main window in a working directory of its own, driven with keys, clicks, menu
// actions and dialogs answered from a timer.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <deque>
#include <string>
#include <vector>

#include "calibbuilder.h"
#include "datafile.h"
#include "gui_helpers.h"
#include "mainwindow.h"
#include "qtext.h"
#include "questionbox.h"

inline std::string U(const AnsiString& s) {
    return Utf8FromAnsi(s.str());
}

struct App {
    ScopedWorkDir dir;
    MainWindow* form = nullptr;
    std::vector<std::string> errors;  // what the application's error box showed
    // Where this window keeps unsaved changes: the test's own folder, so that no other test's
    // are ever offered here.
    QString recoveryFolder;

    // Files to lay down before the window starts: name and bytes.
    // startFile: the data file named on the command line.
    void Start(const std::vector<std::pair<std::string, std::string>>& files = {},
               const std::string& startFile = {}) {
        for (auto& [name, bytes] : files) {
            QDir().mkpath(QFileInfo(dir.Path(QString::fromStdString(name))).absolutePath());
            FILE* f = fopen(dir.File(QString::fromStdString(name)).c_str(), "wb");
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        Application->ExceptionHook = [this](const AnsiString& t) { errors.push_back(t.str()); };
        recoveryFolder = QDir::currentPath() + "/.recovery";
        GuardAgainstUnexpectedQuestions();
        form = new MainWindow(nullptr, startFile, recoveryFolder);
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    ~App() {
        Application->ExceptionHook = nullptr;
        TFileDialog::BeforeExec = nullptr;
        if (form) {
            form->OnCloseQuery = nullptr;
            form->OnClose = nullptr;
            form->DropRecovery();  // what the test typed is kept on disk until a clean exit
            delete form;
        }
    }

    std::string Title() const { return form->windowTitle().toStdString(); }
    std::string Status() const { return U(form->Ui().statusBar->PanelText(0)); }
    std::string L3() const { return U(form->Ui().c1Result->Caption()); }
    std::string L4() const { return U(form->Ui().c2Result->Caption()); }
    std::string CellText(int col, int row) const {
        char buf[600];
        form->Grid()->GetCell(col, row, buf);
        return U(buf);
    }
    std::string Row(int r) const {
        return CellText(0, r) + "|" + CellText(1, r) + "|" + CellText(2, r) + "|" + CellText(3, r);
    }

    // Types into a cell as a user does: select it, Enter, the text, Enter.
    void TypeCell(int col, int row, const QString& text) {
        form->Grid()->setFocus();
        QApplication::processEvents();
        form->Grid()->SetRow(row);
        form->Grid()->SetCol(col);
        Press(form->Grid(), Qt::Key_Return);
        for (int i = 0; i < 30; ++i) Press(form->Grid()->Editor, Qt::Key_Backspace);
        TypeText(form->Grid()->Editor, text);
        Press(form->Grid()->Editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    void TypeTable(const std::vector<std::vector<QString>>& rows) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < 4; ++c) TypeCell(c, r + 1, rows[r][c]);
    }
    void Heights(const QString& h1, const QString& h2) {
        for (THeightEdit* f : {form->H1Edit(), form->H2Edit()}) {
            f->setFocus();
            f->selectAll();
            Press(f, Qt::Key_Backspace);
        }
        TypeText(form->H1Edit(), h1);
        TypeText(form->H2Edit(), h2);
    }
    void Calculate() { QTest::mouseClick(form->Ui().calculateButton, Qt::LeftButton); }

    // Queues the answer to the next question box: 1 or 2 presses that button, 0 closes it.
    // The texts the box showed come back in the strings. One watcher answers the boxes in
    // the order they open, so a box that follows another is never raced for.
    void Answer(int choice, std::string* line1 = nullptr, std::string* line2 = nullptr,
                std::string* caption = nullptr) {
        answers.push_back({choice, line1, line2, caption});
        Watch();
    }
    // The same for the next message box (a file's question): the button of that caption is
    // pressed; its text and informative text come back as "text|informative".
    void AnswerBox(const QString& button, std::string* asked = nullptr) {
        answers.push_back({-1, asked, nullptr, nullptr, button});
        Watch();
    }
    void Watch() {
        if (watcher.isActive()) return;
        QObject::connect(&watcher, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible() || answers.empty()) return;
            if (auto* message = qobject_cast<QMessageBox*>(modal)) {
                if (answers.front().button.isEmpty()) return;
                const Reply r = answers.front();
                answers.pop_front();
                if (r.line1)
                    *r.line1 = (message->text() + "|" + message->informativeText()).toStdString();
                for (QAbstractButton* b : message->buttons())
                    if (b->text() == r.button) return b->click();
                return message->reject();
            }
            auto* box = dynamic_cast<QuestionBox*>(modal);
            if (!box || answers.front().choice < 0) return;
            Reply r = answers.front();
            answers.pop_front();
            if (r.line1) *r.line1 = U(box->Ui().line1->Caption());
            if (r.line2)
                *r.line2 = box->Ui().line2->isVisible() ? U(box->Ui().line2->Caption()) : "<none>";
            if (r.caption) *r.caption = U(box->Caption());
            if (r.choice == 1)
                box->PressFirst();
            else if (r.choice == 2)
                box->PressSecond();
            else
                box->close();
        });
        watcher.start(5);
    }
    // A question no test step answers fails the test at once and is closed, instead of
    // waiting out the test's timeout: a box that stands unanswered for two seconds is one.
    QTimer guard;
    QWidget* standing = nullptr;
    int stoodMs = 0;
    void GuardAgainstUnexpectedQuestions() {
        QObject::connect(&guard, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            auto* message = qobject_cast<QMessageBox*>(modal);
            auto* box = dynamic_cast<QuestionBox*>(modal);
            if ((!message && !box) || !modal->isVisible()) {
                standing = nullptr;
                return;
            }
            if (modal != standing) standing = modal, stoodMs = 0;
            if ((stoodMs += 50) < 2000) return;
            ADD_FAILURE()
                << "a question no step answered: "
                << (message ? (message->text() + " | " + message->informativeText()).toStdString()
                            : U(box->Ui().line1->Caption()));
            standing = nullptr;
            if (message) return message->reject();
            box->close();
        });
        guard.start(50);
    }
    struct Reply {
        int choice;  // -1: a message box's, by its button
        std::string *line1, *line2, *caption;
        QString button = {};
    };
    std::deque<Reply> answers;
    QTimer watcher;

    // Fills the next file dialog with a name (taken in the working directory) and confirms
    // it, or cancels it. The dialog may still be setting up its own proposed name when the
    // first attempt comes, so the attempt repeats until the dialog has closed. accepted
    // counts the dialogs that closed with a name.
    int accepted = 0;
    void ChooseFile(const QString& name, bool confirm = true) {
        const QString full = name.isEmpty() || QDir::isAbsolutePath(name) ? name : dir.Path(name);
        TFileDialog::BeforeExec = [=, this](QFileDialog& dlg) {
            QObject::connect(&dlg, &QDialog::accepted, [this] { ++accepted; });
            auto* again = new QTimer(&dlg);
            QObject::connect(again, &QTimer::timeout, &dlg, [=, &dlg] {
                if (!confirm) return static_cast<QDialog&>(dlg).reject();
                // A file the dialog selected in its list once its folder was read (the name it
                // proposed) goes before a typed name: the typed name alone is taken.
                for (auto* view : dlg.findChildren<QAbstractItemView*>())
                    if (view->selectionModel()) view->selectionModel()->clearSelection();
                dlg.findChild<QLineEdit*>("fileNameEdit")->setText(full);
                const QStringList chosen = dlg.selectedFiles();
                if (chosen.size() != 1 || !chosen[0].startsWith(full)) return;  // not yet
                static_cast<QDialog&>(dlg).accept();
            });
            again->start(30);
        };
    }
};

// The calibration rows of the worked examples.
inline std::vector<std::vector<QString>> ExactRows() {
    return {{"2", "22", "1", "7"},
            {"1", "12", "1", "6"},
            {"1", "14", "2", "11"},
            {"1", "16", "3", "16"}};
}
inline std::vector<std::vector<QString>> SkewedRows() {
    auto r = ExactRows();
    r[3][1] = "17";
    return r;
}

inline std::string DataBytes(const std::vector<std::string>& lines) {
    std::string s = Ansi("[Данные virdn]").str() + "\r\n";
    for (auto& l : lines) s += l + "\r\n";
    return s;
}

// Answers the next detector channel box with the channel of that name, or declines it (an
// empty name); what it asked, and how often, come back.
struct ChannelAnswer {
    QTimer timer;
    int asked = 0;
    QString label;
    explicit ChannelAnswer(const QString& name) {
        QObject::connect(&timer, &QTimer::timeout, [this, name] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            ++asked;
            label = box->labelText() + " " + box->comboBoxItems().join('|');
            if (name.isEmpty()) return box->reject();
            box->setTextValue(name);
            box->accept();
        });
        timer.start(5);
    }
};
