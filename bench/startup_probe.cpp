// Starts either the program's main window or an empty Qt window and ends at the first
// painted frame, so that bench/startup.sh can time the two and take their peak memory.
// With "close" it instead closes the window as a user does, answering "Нет" to the save
// question, for scripts/memcheck.sh.
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>
#include <cstring>

#include "calibbuilder.h"
#include "forms.h"
#include "mainwindow.h"
#include "questionbox.h"

namespace {
// Installed on the application object, the filter sees events bound for any object in the main
// thread, so it needs no knowledge of which window main shows. It returns false on every path:
// events are watched, not swallowed.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(bool close) : close_(close) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::Paint || done_) return false;
        done_ = true;
        if (!close_) {
            // The filter runs before the widget handles the paint. A zero timer puts the exit off
            // until control is back in the event loop, so the first frame is really drawn.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
            return false;
        }
        QTimer::singleShot(0, qApp, [this] {
            // The timer repeats and is started before Close, so it is already ticking if Close
            // waits in a modal loop for the answer. A tick that finds no QuestionBox active does
            // nothing.
            auto* answer = new QTimer(qApp);
            QObject::connect(answer, &QTimer::timeout, [] {
                if (auto* box = dynamic_cast<QuestionBox*>(QApplication::activeModalWidget()))
                    box->PressSecond();
            });
            answer->start(20);
            // Read when the timer fires, not when the paint arrives; main sets it before showing
            // the form.
            if (form) form->Close();
        });
        return false;
    }

    MainWindow* form = nullptr;

  private:
    bool close_;
    bool done_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    // With no argument, or one that matches none of the three words, the main window is shown and
    // the run ends at its first paint.
    const bool empty = argc > 1 && std::strcmp(argv[1], "empty") == 0;
    const bool stock = argc > 1 && std::strcmp(argv[1], "stock") == 0;
    const bool close = argc > 1 && std::strcmp(argv[1], "close") == 0;
    TApplication app(argc, argv);
    FirstPaint probe(close);
    // Must come before any window is shown, or the first paint could be missed. The probe is
    // declared after app and so is destroyed before it.
    app.installEventFilter(&probe);
    if (empty) {
        QWidget w;
        w.resize(334, 295);
        w.show();
        return app.exec();
    }
    if (stock) {  // the same window made of Qt's stock widgets
        QWidget w;
        w.resize(334, 295);
        auto* layout = new QVBoxLayout(&w);
        auto* bar = new QMenuBar;
        for (const char* m : {"Файл", "Метод расчета", "О программе"}) bar->addMenu(m);
        layout->setMenuBar(bar);
        auto* tools = new QToolBar;
        for (int i = 0; i < 4; ++i) tools->addAction(QString::number(i));
        layout->addWidget(tools);
        auto* table = new QTableWidget(10, 4);
        table->setHorizontalHeaderLabels({"C1", "H1", "C2", "H2"});
        layout->addWidget(new QGroupBox("Калибровка"));
        layout->addWidget(table);
        auto* form = new QGridLayout;
        form->addWidget(new QLabel("H1"), 0, 0);
        form->addWidget(new QLineEdit, 0, 1);
        form->addWidget(new QLabel("= ???"), 0, 2);
        form->addWidget(new QLabel("H2"), 1, 0);
        form->addWidget(new QLineEdit, 1, 1);
        form->addWidget(new QLabel("= ???"), 1, 2);
        form->addWidget(new QPushButton("Расчет"), 0, 3);
        layout->addLayout(form);
        layout->addWidget(new QStatusBar);
        w.show();
        return app.exec();
    }
    MainWindow* form = nullptr;
    Application->CreateForm(form);
    probe.form = form;
    form->show();
    app.exec();
    // The close run needs both handlers, since closing is what it exercises. In the other run they
    // are detached, so that deleting the form cannot call them.
    if (!close) {
        form->OnCloseQuery = nullptr;
        form->OnClose = nullptr;
    }
    delete form;
    return 0;
}
