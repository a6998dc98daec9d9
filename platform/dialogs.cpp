/*
 * Runs a Qt file dialog set up from the object's fields and writes the chosen paths back to them.
 * The dialog is built anew for each call, so the fields must be set before it.
 */
#include "dialogs.h"

#include <QDir>
#include <QFileInfo>

#include "qtext.h"

QStringList QtFilters(const AnsiString& filter) {
    QStringList parts = ToQ(filter).split('|');
    QStringList out;
    // A trailing part without a partner is dropped.
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i];
        QString pattern = parts[i + 1];
        // "*.*" means every file there, with or without an extension.
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(';', ' ');
        // Qt reads the patterns from the parentheses, so the description's own last pair is cut
        // off first: "Данные (*.dbp)" with "*.dbp" gives "Данные (*.dbp)", not two pairs.
        int open = desc.lastIndexOf('(');
        if (open >= 0) desc = desc.left(open).trimmed();
        out << QStringLiteral("%1 (%2)").arg(desc, pattern);
    }
    return out;
}

bool TFileDialog::Execute(QWidget* parent) {
    QFileDialog dlg(parent);
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    // An existing name is accepted without a question; asking is left to the caller.
    dlg.setOption(QFileDialog::DontConfirmOverwrite);
    dlg.setAcceptMode(save_ ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(MultiSelect && !save_ ? QFileDialog::ExistingFiles : QFileDialog::AnyFile);
    dlg.setNameFilters(QtFilters(Filter));
    if (!DefaultExt.IsEmpty()) dlg.setDefaultSuffix(ToQ(DefaultExt));
    dlg.setDirectory(InitialDir.IsEmpty() ? QDir::currentPath()
                                          : QDir(FileNameToQ(InitialDir)).absolutePath());
    // Only the name is used: the folder comes from InitialDir.
    if (!FileName.IsEmpty()) dlg.selectFile(QFileInfo(FileNameToQ(FileName)).fileName());
    if (BeforeExec) BeforeExec(dlg);
    // A cancelled dialog leaves Files and FileName as they were.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
    Files.clear();
    for (const QString& f : dlg.selectedFiles()) Files << QFileInfo(f).absoluteFilePath();
    FileName = FileNameFromQ(Files.first());
    return true;
}
