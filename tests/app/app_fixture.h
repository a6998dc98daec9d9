// The real main window in a working directory of its own, driven with keys, clicks, menu
// actions and dialogs answered from a timer.
#pragma once

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <string>
#include <vector>

#include "datafile.h"
#include "gui_helpers.h"
#include "messag.h"
#include "qtext.h"
#include "ukmas.h"
#include "unit1.h"

inline std::string U(const AnsiString& s) {
    return Utf8FromAnsi(s.str());
}

struct App {
    ScopedWorkDir dir;
    TForm1* form = nullptr;
    std::vector<std::string> errors;  // what the application's error box showed

    // Files to lay down before the window starts: name and bytes.
    void Start(const std::vector<std::pair<std::string, std::string>>& files = {}) {
        for (auto& [name, bytes] : files) {
            FILE* f = fopen(dir.File(QString::fromStdString(name)).c_str(), "wb");
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        if (!Calib) Calib = new ukmas;
        Application->ExceptionHook = [this](const AnsiString& t) { errors.push_back(t.str()); };
        form = new TForm1(nullptr);
        Form1 = form;
        form->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(form));
    }
    ~App() {
        Application->ExceptionHook = nullptr;
        TFileDialog::BeforeExec = nullptr;
        if (form) {
            form->OnCloseQuery = nullptr;
            form->OnClose = nullptr;
            delete form;
        }
    }

    std::string Title() const { return form->windowTitle().toStdString(); }
    std::string Status() const { return U(form->StatusBar1->PanelText(0)); }
    std::string L3() const { return U(form->Label3->Caption()); }
    std::string L4() const { return U(form->Label4->Caption()); }
    std::string CellText(int col, int row) const {
        char buf[600];
        Grid1->GetCell(col, row, buf);
        return U(buf);
    }
    std::string Row(int r) const {
        return CellText(0, r) + "|" + CellText(1, r) + "|" + CellText(2, r) + "|" + CellText(3, r);
    }

    // Types into a cell as a user does: select it, Enter, the text, Enter.
    void TypeCell(int col, int row, const QString& text) {
        Grid1->setFocus();
        QApplication::processEvents();
        Grid1->SetRow(row);
        Grid1->SetCol(col);
        Press(Grid1, Qt::Key_Return);
        for (int i = 0; i < 30; ++i) Press(Grid1->Editor, Qt::Key_Backspace);
        TypeText(Grid1->Editor, text);
        Press(Grid1->Editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    void TypeTable(const std::vector<std::vector<QString>>& rows) {
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < 4; ++c) TypeCell(c, r + 1, rows[r][c]);
    }
    void Heights(const QString& h1, const QString& h2) {
        for (TSedit* f : {SEdit1, SEdit2}) {
            f->setFocus();
            f->selectAll();
            Press(f, Qt::Key_Backspace);
        }
        TypeText(SEdit1, h1);
        TypeText(SEdit2, h2);
    }
    void Calculate() { QTest::mouseClick(form->Button1, Qt::LeftButton); }

    // Answers the next question box: 1 or 2 presses that button, 0 closes it. The texts it
    // showed come back in the two strings.
    void Answer(int choice, std::string* line1 = nullptr, std::string* line2 = nullptr,
                std::string* caption = nullptr) {
        OnNextModal([=](QWidget* w) {
            auto* box = dynamic_cast<TMessag1*>(w);
            ASSERT_NE(box, nullptr);
            if (line1) *line1 = U(box->Panel2->Caption());
            if (line2) *line2 = box->Panel3->isVisible() ? U(box->Panel3->Caption()) : "<none>";
            if (caption) *caption = U(box->Caption());
            if (choice == 1)
                QTest::mouseClick(box->Button1, Qt::LeftButton);
            else if (choice == 2)
                QTest::mouseClick(box->Button2, Qt::LeftButton);
            else
                box->close();
        });
    }

    // Fills the next file dialog with a name and confirms it, or cancels it.
    void ChooseFile(const QString& name, bool confirm = true) {
        TFileDialog::BeforeExec = [=](QFileDialog& dlg) {
            QTimer::singleShot(30, &dlg, [=, &dlg] {
                if (!confirm) return static_cast<QDialog&>(dlg).reject();
                dlg.findChild<QLineEdit*>("fileNameEdit")->setText(name);
                static_cast<QDialog&>(dlg).accept();
            });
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
