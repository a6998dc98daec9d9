// Вирдан: corrects the heights of two overlapping chromatographic peaks for their mutual
// influence, from a calibration table of two-component mixtures.
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include "forms.h"
#include "unit1.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    // Qt's own texts (file dialogs, the fields' context menus) in the program's language,
    // whatever the desktop's locale.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian), "qtbase", "_",
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtTexts);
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
