/*
 * Runs the file dialogs for real and answers them from inside their own event loop. A hook on
 * TFileDialog::BeforeExec receives the QFileDialog and starts a single-shot timer, which then
 * accepts or rejects the dialog while Execute is still blocked. The hook must therefore be in
 * place before Execute is called.
 */
#include "dialogs.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include "gui_helpers.h"
#include "qtext.h"
#include "scoped_hook.h"

TEST(FileDialogs, FilterInQtForm) {
    QStringList f = QtFilters(Ansi("Данные программы (*.dbp)|*.dbp|Все файлы (*.*)|*.*"));
    ASSERT_EQ(f.size(), 2);
    EXPECT_EQ(f[0], QString("Данные программы (*.dbp)"));
    // The pattern *.* becomes *, which also matches names that have no dot.
    EXPECT_EQ(f[1], QString("Все файлы (*)"));
}

TEST(FileDialogs, TypedNameGetsTheDefaultExtensionAndIsConfirmed) {
    ScopedWorkDir dir;
    TSaveDialog d;
    d.DefaultExt = "dbp";
    d.InitialDir = ".";
    d.Filter = Ansi("Данные программы (*.dbp)|*.dbp");
    d.FileName = "old.dbp";
    ScopedHook hook(TFileDialog::BeforeExec,
                    std::function<void(QFileDialog&)>([](QFileDialog& dlg) {
                        QTimer::singleShot(50, &dlg, [&dlg] {
                            auto* name = dlg.findChild<QLineEdit*>("fileNameEdit");
                            ASSERT_NE(name, nullptr);
                            EXPECT_EQ(name->text(), "old.dbp");
                            name->setText(QString("новый"));
                            static_cast<QDialog&>(dlg).accept();
                        });
                    }));
    ASSERT_TRUE(d.Execute());
    // The name typed without an extension comes back as a full path in the work directory, with
    // .dbp added from DefaultExt.
    EXPECT_EQ(FileNameToQ(d.FileName), dir.Path("новый.dbp"));
}

TEST(FileDialogs, CancelKeepsTheName) {
    ScopedWorkDir dir;
    TOpenDialog d;
    d.FileName = "keep.dbp";
    ScopedHook hook(TFileDialog::BeforeExec,
                    std::function<void(QFileDialog&)>([](QFileDialog& dlg) {
                        QTimer::singleShot(50, &dlg, [&dlg] { dlg.reject(); });
                    }));
    EXPECT_FALSE(d.Execute());
    EXPECT_EQ(d.FileName.str(), "keep.dbp");
}
