// Takes the README's screenshots of the real window: first start, after a calculation, the
// advice box, the question box in its layouts and the about box. Run it under Xvfb:
//   xvfb-run -a build/tools/virdan_screenshots docs
#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <random>

#include "aboutbox.h"
#include "calibbuilder.h"
#include "cdf_writer.h"
#include "chromwindow.h"
#include "framebuffer.h"
#include "mainwindow.h"
#include "qtext.h"
#include "questionbox.h"
#include "realpeaks.h"

namespace {
QString out;

void Save(QWidget* w, const char* name) {
    w->grab().save(out + "/" + name);
}

// What the screen shows in the area: Xvfb's framebuffer when VIRDAN_FRAMEBUFFER names its file
// (Xvfb -fbdir), the one witness of what lies over what; else the server's picture of it.
void SaveScreen(const QRect& area, const QString& name) {
    const QString fb = qEnvironmentVariable("VIRDAN_FRAMEBUFFER");
    const QImage screen = fb.isEmpty() ? QImage() : FramebufferImage(fb);
    if (!screen.isNull()) {
        screen.copy(area).save(out + "/" + name);
        return;
    }
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
        .save(out + "/" + name);
}

// The next modal window as the screen shows it, frame and all, then closes it.
void GrabNextModal(const char* name) {
    QTimer::singleShot(300, [name] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return;
        for (int i = 0; i < 15; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        SaveScreen(w->frameGeometry(), name);
        w->close();
    });
}

// The main window and another beside it, once the window manager has placed and drawn them:
// the screen, as each is a window of its own.
void SaveBeside(MainWindow* form, QWidget* other, const char* name) {
    for (int i = 0; i < 30; ++i) {
        QApplication::processEvents();
        QThread::msleep(20);
    }
    SaveScreen(form->frameGeometry().united(other->frameGeometry()).adjusted(-4, -4, 4, 4), name);
}

void Cell(MainWindow* form, int col, int row, const char* text) {
    form->Grid()->PutCell(col, row, text);
}
}  // namespace

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    out = QDir(argc > 1 ? argv[1] : "docs").absolutePath();
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    MainWindow* form = nullptr;
    Application->CreateForm(form, std::string(), work.path() + "/.recovery");
    form->show();
    QApplication::processEvents();
    Save(form, "main-first-start.png");

    const char* rows[][4] = {{"2", "22", "1", "7"},
                             {"1", "12", "1", "6"},
                             {"1", "14", "2", "11"},
                             {"1", "17", "3", "16"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) Cell(form, c, r + 1, rows[r][c]);
    form->H1Edit()->SetText("26");
    form->H2Edit()->SetText("17");
    form->Calculate();
    form->Grid()->setFocus();
    QApplication::processEvents();
    Save(form, "main-after-calculation.png");

    // The plot beside the window, after the same calculation, where the program places it.
    form->ShowPlot();
    SaveBeside(form, form->Plot(), "plot-beside-main.png");
    form->Plot()->close();

    // A mis-weighed mixture in row 5, left out: grey in the table, hollow on the plot.
    {
        const char* doubtful[4] = {"2", "31", "3", "16,8"};
        for (int c = 0; c < 4; ++c) Cell(form, c, 5, doubtful[c]);
        // First the check beneath the charts: the doubtful row beyond the tolerance, selected
        // and ringed on both charts.
        form->Calculate();
        form->ShowPlot();
        form->Plot()->CheckTable()->setCurrentCell(4, 0);
        SaveBeside(form, form->Plot(), "plot-check.png");
        form->Plot()->close();
        form->ToggleExcluded(5);
        form->Calculate();
        form->Grid()->SetTopRow(2);
        form->Grid()->SetRow(2);
        form->Grid()->setFocus();
        form->ShowPlot();
        SaveBeside(form, form->Plot(), "plot-excluded-point.png");
        form->Plot()->close();
        form->ToggleExcluded(5);
        for (int c = 0; c < 4; ++c) Cell(form, c, 5, "");
        form->Calculate();
    }

    // A chromatogram beside the window: the peak table's heights into the calculation.
    {
        TwoPeaks peaks;
        peaks.h1 = 26, peaks.h2 = 17, peaks.base0 = 1.5, peaks.slope = 0.4;
        CdfSpec file;
        file.signal = Sample(peaks, 0.004, 4.0);
        file.interval = 0.24;
        file.sampleName = "Смесь 12, ввод 1";
        file.peaks = std::vector<CdfPeak>{{"Компонент 1", 120, 26}, {"Компонент 2", 129.6, 17}};
        WriteCdf("смесь-12.cdf", file);
        form->ShowChromatograms({QDir::current().absoluteFilePath("смесь-12.cdf")});
        ChromWindow* w = form->Chrom();
        for (int k = 0; k < 2; ++k) {
            w->SelectPeakRow(k);
            w->AssignSelection(k);
        }
        w->SelectAt(2.16);
        w->Ui().toCalculation->click();
        SaveBeside(form, w, "chromatogram-beside-main.png");
        // The same heights from the signal: windows wide enough to reach the baseline, the
        // apexes and the baselines marked.
        for (int k = 0; k < 2; ++k) {
            const double centre = k ? 2.16 : 2.0;
            w->SelectRange(centre - 0.075, centre + 0.075);
            w->AssignSelection(k);
            w->SetSource(k, HeightSource::Signal);
        }
        w->Ui().toCalculation->click();
        SaveBeside(form, w, "chromatogram-signal.png");

        // A cluster of three as a real run has it: the pair at 6.77 and 6.81 min fitted with the
        // peak after it, each peak of its own width and leaning into its tail (two Gaussians,
        // not the fit's model), sampled at about ten points to a half-height width; its quality
        // figure and Rs under the heights, zoomed to the pair.
        CdfSpec cluster;
        cluster.interval = 0.18;
        cluster.floatSignal = false;
        cluster.sampleName = "Смесь 14, ввод 2";
        std::mt19937 random(14);
        std::normal_distribution<double> noise(0, 0.05);
        const double apex[3] = {6.77, 6.81, 6.875}, height[3] = {36, 51, 30};
        const double sigma[3] = {0.0105, 0.012, 0.0145};
        auto lean = [](double x, double s) {
            return std::exp(-0.5 * x * x / (s * s)) +
                   0.4 * std::exp(-0.5 * std::pow((x - s) / (1.3 * s), 2));
        };
        for (double t = 0; t <= 10; t += 0.003) {
            double y = 2 + 0.3 * t + noise(random);
            for (int k = 0; k < 3; ++k) {
                double top = 0, at = 0;
                for (double x = -sigma[k]; x < 2 * sigma[k]; x += sigma[k] / 1000)
                    if (lean(x, sigma[k]) > top) top = lean(x, sigma[k]), at = x;
                y += height[k] / top * lean(t - apex[k] + at, sigma[k]);
            }
            cluster.signal.push_back(y);
        }
        cluster.peaks = std::vector<CdfPeak>{{"Компонент 1", 6.77 * 60, 36},
                                             {"Компонент 2", 6.81 * 60, 51},
                                             {"Примесь", 6.875 * 60, 30}};
        WriteCdf("смесь-14.cdf", cluster);
        w->Open({QDir::current().absoluteFilePath("смесь-14.cdf")});
        for (int k = 0; k < 2; ++k) {
            w->SelectPeakRow(k);
            w->AssignSelection(k);
        }
        w->SetSource(0, HeightSource::Fit);
        while (w->Model().Busy()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        w->ShowRange(6.68, 6.96);
        for (int i = 0; i < 30; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        SaveScreen(w->frameGeometry().adjusted(-2, -2, 2, 2), "chromatogram-cluster-fit.png");

        // A fused group measured from the signal as a data system measures it: two real peaks
        // (the 10 mM standard's at 15.61 and 22.08 min) laid at Rs 1 on real baseline, the
        // windows made from their times, one baseline under the group with the drop line at
        // the valley between them, and each height saying it holds part of its neighbour.
        const Laying first{&Cut("run-10mM.cdf", 0), 3.0};
        const RealPeak& second = Cut("run-10mM.cdf", 1);
        const LaidRun fused = Lay({first, {&second, AtResolution(first, second, 1.0)}});
        CdfSpec group;
        group.signal = fused.run.signal;
        group.interval = 0.5;
        group.sampleName = "Смесь 9, ввод 1";
        WriteCdf("смесь-9.cdf", group);
        w->Open({QDir::current().absoluteFilePath("смесь-9.cdf")});
        for (int k = 0; k < 2; ++k) {
            PeakWindow at{fused.apex[k], DefaultHalfWidth(fused.apex[k])};
            at.toValleys = true;  // as a click on the peak makes it
            w->SetWindow(k, at);
            w->SetSource(k, HeightSource::Signal);
        }
        w->ShowRange(1.8, 5.6);
        // The pointer off the window.
        QCursor::setPos(w->frameGeometry().left() > 40 ? QPoint(5, 795) : QPoint(1275, 795));
        for (int i = 0; i < 30; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        SaveScreen(w->frameGeometry().adjusted(-2, -2, 2, 2), "chromatogram-fused-group.png");
        w->close();
    }

    GrabNextModal("advice-box.png");
    form->ShowAdvice();
    struct {
        const char *text, *buttons, *file;
    } boxes[] = {{"Сохранить результаты ?", "Да|Нет", "question-one-line-two-buttons.png"},
                 {"Очистить всю таблицу ?", "OK|Отменить", "question-clear.png"},
                 {"Ошибка калибровки !", "Ok", "question-one-line-one-button.png"},
                 {"Файл не сохранен:|default.dbp", "OK", "question-two-lines-one-button.png"}};
    for (auto& b : boxes) {
        GrabNextModal(b.file);
        AskQuestion(Ansi(b.text), Ansi("Сообщение"), Ansi(b.buttons));
    }
    GrabNextModal("about-box.png");
    form->ShowAbout();

    // Each menu opened over the window: the screen, as the popup is a window of its own.
    for (auto [top, name] : {std::pair{&form->Ui().fileMenu, "menu-file.png"},
                             {&form->Ui().methodMenu, "menu-method.png"}}) {
        QMenuBar* bar = form->Ui().menu.Bar();
        QMenu* menu = top->Action()->menu();
        menu->popup(bar->mapToGlobal(bar->actionGeometry(top->Action()).bottomLeft()));
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(20);
        }
        SaveScreen(form->frameGeometry().united(menu->geometry()).adjusted(-4, -4, 4, 4), name);
        menu->hide();
    }
    form->OnCloseQuery = nullptr;
    form->OnClose = nullptr;
    delete form;
    return 0;
}
