// The file dialogs: a file name in and out (file-system bytes), a filter of
// "description|pattern|..." pairs, a default extension and an initial directory.
#pragma once

#include <QFileDialog>
#include <functional>

#include "ansistring.h"

class TFileDialog {
  public:
    AnsiString FileName;
    AnsiString Filter;
    AnsiString DefaultExt;
    AnsiString InitialDir;
    // An open dialog that takes several existing files: Files then holds them all, full
    // paths, and FileName the first.
    bool MultiSelect = false;
    QStringList Files;

    // True when the user confirmed a name; FileName is then the full path.
    bool Execute(QWidget* parent = nullptr);

    // Lets tests and callers see the dialog just before it runs.
    static inline std::function<void(QFileDialog&)> BeforeExec;

  protected:
    explicit TFileDialog(bool save) : save_(save) {}

  private:
    bool save_;
};

class TOpenDialog : public TFileDialog {
  public:
    TOpenDialog() : TFileDialog(false) {}
};

class TSaveDialog : public TFileDialog {
  public:
    TSaveDialog() : TFileDialog(true) {}
};

// "Данные (*.dbp)|*.dbp|Все файлы (*.*)|*.*" in Qt's form.
QStringList QtFilters(const AnsiString& filter);
