// The program's boxes as the screen shows them: a real X server (Xvfb) whose framebuffer is a
// file, the window on Qt's xcb platform, each box opened by its own command over the main
// window. What the screen holds where the box is must be what the box paints: not black, its
// texts there. A picture of the root window (xwd -root) is no witness here: Xvfb answers it
// with black wherever one of our windows lies over another, although the framebuffer holds
// the box as painted (a stock QDialog over its parent gets the same).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "aboutbox.h"
#include "framebuffer.h"
#include "gui_helpers.h"
#include "mainwindow.h"
#include "questionbox.h"

namespace {
QString framebuffer;  // Xvfb's screen, an XWD file it keeps up to date

// The screen as the server holds it.
QImage Screen() {
    return FramebufferImage(framebuffer);
}

struct Seen {
    double painted = 0;  // share of the box's pixels that are not black
    double same = 0;     // share equal to what the box paints
    double dark = 0;     // share of dark pixels: its texts
};

Seen Compare(const QImage& screen, const QImage& own) {
    Seen s;
    const double n = double(own.width()) * own.height();
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x) {
            const QRgb a = screen.pixel(x, y), b = own.pixel(x, y);
            if (qGray(a) > 8) s.painted += 1 / n;
            if (qGray(a) < 96) s.dark += 1 / n;
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                    std::abs(qBlue(a) - qBlue(b)) <=
                12)
                s.same += 1 / n;
        }
    return s;
}

// What the screen shows of the next box, once it has had time to paint; then it is closed.
void LookAtNextBox(Seen& onScreen, Seen& ofWindow, QString& caption) {
    OnNextModal([&](QWidget* w) {
        for (int i = 0; i < 20; ++i) {
            QApplication::processEvents();
            QThread::msleep(15);
        }
        const QImage own = w->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect at(w->mapToGlobal(QPoint(0, 0)), w->size());
        onScreen = Compare(Screen().copy(at), own);
        ofWindow = Compare(QGuiApplication::primaryScreen()
                               ->grabWindow(w->winId())
                               .toImage()
                               .convertToFormat(QImage::Format_RGB32),
                           own);
        caption = w->windowTitle();
        w->close();
    });
}
}  // namespace

TEST(Screen, TheBoxesArePaintedOnTheScreen) {
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    MainWindow* form = nullptr;
    Application->CreateForm(form, std::string(), work.path() + "/.recovery");
    form->show();
    for (int i = 0; i < 20; ++i) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    const struct {
        const char* what;
        std::function<void()> open;
    } boxes[] = {
        {"exit question",
         [form] {
             bool canClose = true;
             form->FormCloseQuery(canClose);
         }},
        {"clear question", [form] { form->ClearTable(); }},
        {"advice", [form] { form->ShowAdvice(); }},
        {"about", [form] { form->ShowAbout(); }},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.what);
        Seen screen, window;
        QString caption;
        LookAtNextBox(screen, window, caption);
        b.open();
        EXPECT_GT(screen.painted, 0.9) << "black on the screen";
        EXPECT_GT(screen.same, 0.95) << "the screen differs from what the box paints";
        EXPECT_GT(screen.dark, 0.003) << "no text on the screen";
        EXPECT_GT(window.same, 0.95);
    }
    form->OnCloseQuery = nullptr;
    form->OnClose = nullptr;
    delete form;
}

// On a 1280×800 screen the plot opens beside the main window, and shown again after the main
// window moved it is placed again rather than over it; it never leaves the screen.
TEST(Screen, ThePlotStaysBesideTheMainWindow) {
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    MainWindow* form = nullptr;
    Application->CreateForm(form, std::string(), work.path() + "/.recovery");
    form->show();
    const auto settle = [] {
        for (int i = 0; i < 40; ++i) {
            QApplication::processEvents();
            QThread::msleep(10);
        }
    };
    settle();
    const QRect available = form->screen()->availableGeometry();
    for (int shown = 0; shown < 2; ++shown) {
        SCOPED_TRACE(shown ? "shown again" : "first shown");
        form->ShowPlot();
        settle();
        const QRect plot = form->Plot()->frameGeometry(), main = form->frameGeometry();
        EXPECT_TRUE(available.contains(plot))
            << plot.x() << "," << plot.y() << " " << plot.width() << "x" << plot.height();
        EXPECT_FALSE(plot.intersects(main));
        form->Plot()->close();
        settle();
        form->move(available.center() - QPoint(main.width() / 2, main.height() / 2));
        settle();
    }
    form->OnCloseQuery = nullptr;
    form->OnClose = nullptr;
    delete form;
}

// An X server of the test's own, its screen in a file; the tests run on it.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    QTemporaryDir fb;
    int ready[2];
    if (pipe(ready) != 0) return 1;
    const pid_t server = fork();
    if (server == 0) {
        // The server ends with the test, however the test ends, and keeps none of its output
        // streams: a test that aborts must not leave its runner waiting on them.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 1);
        dup2(null, 2);
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]), dir = fb.path().toStdString();
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-fbdir",
               dir.c_str(), "-nolisten", "tcp", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ready[1]);
    // The server writes its number and then a line end, perhaps apart; the pipe stays open
    // until it is done with it.
    std::string display;
    for (char ch; display.size() < 16 && read(ready[0], &ch, 1) == 1 && ch != '\n';) display += ch;
    if (display.empty()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    framebuffer = fb.path() + "/Xvfb_screen0";
    setenv("DISPLAY", (":" + display).c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QStandardPaths::setTestModeEnabled(true);
    // Settings of this process's own (the plot's place): the tests run side by side.
    QTemporaryDir settings;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
    int code = 1;
    {
        TApplication app(argc, argv);
        code = RUN_ALL_TESTS();
    }
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
    close(ready[0]);
    return code;
}
