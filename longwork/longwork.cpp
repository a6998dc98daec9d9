/*
 * Shows the progress of work running on another thread and lets the user cancel it. Began,
 * Progressed and Ended follow the work's signals on the window's thread, and running_ stays set
 * from Began until Ended.
 */
#include "longwork.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

LongWork::LongWork(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    ui_.label = new QLabel(this);
    ui_.bar = new QProgressBar(this);
    ui_.bar->setTextVisible(true);
    ui_.stop = new QPushButton("Отмена", this);
    ui_.stop->setToolTip("Остановить: ничего из начатого не будет записано (Esc)");
    row->addWidget(ui_.label);
    row->addWidget(ui_.bar, 1);
    row->addWidget(ui_.stop);
    QObject::connect(ui_.stop, &QPushButton::clicked, this, [this] { Stop(); });
    hide();
}

LongWork::~LongWork() {
    future_.cancel();
    // Cancelling only asks; the wait lasts until the work function returns.
    future_.waitForFinished();
}

void LongWork::Began(int total, const QString& what) {
    running_ = true;
    total_ = total;
    what_ = what;
    ui_.bar->setRange(0, total);
    ui_.bar->setValue(0);
    ui_.bar->setFormat("%v из %m");
    ui_.label->setText(what);
    ui_.stop->setEnabled(true);
    // Short work shows no bar: it would only flicker.
    QTimer::singleShot(showAfter_, this, [this, total] {
        if (running_ && total_ == total) show();
    });
}

void LongWork::Progressed(int done) {
    ui_.bar->setValue(done);
}

// The work is still running when this returns; Ended follows once it has finished.
void LongWork::Stop() {
    if (!running_) return;
    ui_.stop->setEnabled(false);
    ui_.label->setText(what_ + ": останавливается…");
    future_.cancel();
}

void LongWork::Ended(bool stopped) {
    // Cleared before the callbacks, so they find Running() false.
    running_ = false;
    hide();
    if (stopped && OnStopped) OnStopped();
    if (OnEnded) OnEnded();
}

// The end of the work arrives as an event on this thread, so events must be processed here. After
// 60 seconds it gives up, even with work still running.
void LongWork::Wait() {
    QElapsedTimer clock;
    clock.start();
    while (running_ && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}
