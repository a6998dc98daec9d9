// Starts either the program's main window or an empty Qt window and ends at the first
// painted frame, so that bench/startup.sh can time the two and take their peak memory.
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "forms.h"
#include "ukmas.h"
#include "unit1.h"

namespace {
class FirstPaint : public QObject {
  public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
        return false;
    }

  private:
    bool done_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    const bool empty = argc > 1 && std::strcmp(argv[1], "empty") == 0;
    TApplication app(argc, argv);
    FirstPaint probe;
    app.installEventFilter(&probe);
    if (empty) {
        QWidget w;
        w.resize(334, 295);
        w.show();
        return app.exec();
    }
    Application->CreateForm(Form1);
    Form1->show();
    app.exec();
    Form1->OnCloseQuery = nullptr;
    Form1->OnClose = nullptr;
    delete Form1;
    return 0;
}
