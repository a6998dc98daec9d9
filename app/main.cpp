// Вирдан: corrects the heights of two overlapping chromatographic peaks for their mutual
// influence, from a calibration table of two-component mixtures.
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "cli.h"
#include "forms.h"
#include "mainwindow.h"
#include "report.h"

namespace {
// Qt's own texts (file dialogs, the fields' context menus, the command line's help) in the
// program's language, whatever the desktop's locale.
void RussianQtTexts(QTranslator& t) {
    if (t.load(QLocale(QLocale::Russian), "qtbase", "_",
               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&t);
}

bool WriteReport(const ReportRequest& asked, const FittedCalibration& fitted,
                 const Calculation& calc, const std::string& tablePath) {
    ReportData data;
    const QString file = QFileInfo(QFile::decodeName(tablePath.c_str())).absoluteFilePath();
    return MakeReport(data, fitted, file, calc, asked.h1, asked.h2, asked.straight,
                      QString::fromStdString(calc.result.Note(kCommaStyle)), asked.sample) &&
           SaveReportPdf(data, asked.file);
}

// The window needs a display: an X or Wayland session, or a Qt platform chosen by hand (the
// offscreen one in tests). Without one Qt would abort with its own English words.
bool HasDisplay() {
    auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY")) return true;
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    return platform && *platform && std::strncmp(platform, "xcb", 3) != 0 &&
           std::strncmp(platform, "wayland", 7) != 0;
}
}  // namespace

int main(int argc, char** argv) {
    QTranslator qtTexts;
    QString file;
    if (WantsCommandLine(argc, argv)) {
        // No window system for these: they run on servers and in pipelines. A report draws
        // pages and charts, which takes the widgets, on Qt's offscreen platform.
        // Qt's own warnings are noise on a pipeline's standard error.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        });
        auto core = std::make_unique<QCoreApplication>(argc, argv);
        RussianQtTexts(qtTexts);
        const CommandLine cl = ParseCommandLine(core->arguments());
        ReportWriter report;
        if (cl.DrawsPages()) {
            // The application object is made again with the widgets the report's pages take.
            core.reset();
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            core = std::make_unique<QApplication>(argc, argv);
            RussianQtTexts(qtTexts);
            report = WriteReport;
        }
        if (cl.kind != CommandLine::Window) return RunCommandLine(cl, stdout, stderr, report);
        file = cl.file;
    } else if (argc == 2) {
        file = QString::fromLocal8Bit(argv[1]);
    }
    if (!HasDisplay()) {
        std::fputs(
            "Вирдан: нет дисплея для окна программы. Запустите ее в графическом сеансе "
            "или так: xvfb-run virdan\n",
            stderr);
        return 2;
    }
    TApplication app(argc, argv);
    QGuiApplication::setDesktopFileName("lab.virdan.Virdan");
    RussianQtTexts(qtTexts);
    const std::string startFile =
        file.isEmpty() ? std::string()
                       : QFile::encodeName(QFileInfo(file).absoluteFilePath()).toStdString();
    MainWindow* form = nullptr;
    try {
        Application->Initialize();
        Application->CreateForm(form, startFile);
        form->show();
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    delete form;
    return 0;
}
