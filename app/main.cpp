// Вирдан: corrects the heights of two overlapping chromatographic peaks for their mutual
// influence, from a calibration table of two-component mixtures.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "cli.h"
#include "forms.h"
#include "unit1.h"

namespace {
// Qt's own texts (file dialogs, the fields' context menus, the command line's help) in the
// program's language, whatever the desktop's locale.
void RussianQtTexts(QTranslator& t) {
    if (t.load(QLocale(QLocale::Russian), "qtbase", "_",
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&t);
}
}  // namespace

int main(int argc, char** argv) {
    QTranslator qtTexts;
    QString file;
    if (WantsCommandLine(argc, argv)) {
        // No window system for these: they run on servers and in pipelines.
        QCoreApplication core(argc, argv);
        RussianQtTexts(qtTexts);
        const CommandLine cl = ParseCommandLine(core.arguments());
        if (cl.mode != CommandLine::Window) return RunCommandLine(cl, stdout, stderr);
        file = cl.file;
    } else if (argc == 2) {
        file = QString::fromLocal8Bit(argv[1]);
    }
    TApplication app(argc, argv);
    QGuiApplication::setDesktopFileName("lab.virdan.Virdan");
    RussianQtTexts(qtTexts);
    if (!file.isEmpty())
        StartFile = QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString();
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->show();
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    delete Form1;
    return 0;
}
