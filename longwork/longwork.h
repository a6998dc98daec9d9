// Work on many files, done off the GUI thread (Qt Concurrent) so that the window answers while
// it runs: a bar that counts the files once the work has taken a second, and «Отмена», which
// stops it after the file in hand and drops everything it made, so that nothing half done is
// ever shown or written.
#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>
#include <QWidget>
#include <QtConcurrent>
#include <cstddef>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class LongWork : public QWidget {
  public:
    explicit LongWork(QWidget* parent);
    ~LongWork() override;  // stops the work and waits for it: nothing runs past its window

    // Called by the work after each file with the number done; false: stop.
    using Going = std::function<bool(std::size_t done)>;

    // Runs work on a worker thread, counting `total` files; done gets its result on this
    // thread when it ends unstopped, and nothing is called when it was stopped. The work may
    // touch no widget: it is given copies of what it reads.
    template <class T>
    void Start(int total, const QString& what, std::function<T(const Going&)> work,
               std::function<void(const T&)> done);
    bool Running() const { return running_; }
    // What «Отмена» does.
    void Stop();
    // Told when the work stopped at the user's word, once it has.
    std::function<void()> OnStopped;
    // Told when the work ends either way, after done or OnStopped.
    std::function<void()> OnEnded;

    // The bar shows once the work has run this long.
    void ShowAfter(int milliseconds) { showAfter_ = milliseconds; }
    // Until the work has ended and its result was handed over; for tests.
    void Wait();

    struct Parts {
        QLabel* label = nullptr;
        QProgressBar* bar = nullptr;
        QPushButton* stop = nullptr;
    };
    const Parts& Ui() const { return ui_; }

  private:
    void Began(int total, const QString& what);
    void Progressed(int done);
    void Ended(bool stopped);

    Parts ui_;
    QFuture<void> future_;  // the work in hand, to stop and wait for
    bool running_ = false;
    int showAfter_ = 1000;
    int total_ = 0;
    QString what_;
};

template <class T>
void LongWork::Start(int total, const QString& what, std::function<T(const Going&)> work,
                     std::function<void(const T&)> done) {
    Began(total, what);
    auto* watcher = new QFutureWatcher<T>(this);
    QObject::connect(watcher, &QFutureWatcher<T>::progressValueChanged, this,
                     [this](int value) { Progressed(value); });
    QObject::connect(watcher, &QFutureWatcher<T>::finished, this, [this, watcher, done] {
        const bool stopped = watcher->isCanceled() || watcher->future().resultCount() == 0;
        // The result is handed over before the window hears the work has ended.
        if (!stopped) done(watcher->result());
        Ended(stopped);
        watcher->deleteLater();
    });
    QFuture<T> f = QtConcurrent::run([work, total](QPromise<T>& promise) {
        promise.setProgressRange(0, total);
        T result = work([&promise](std::size_t n) {
            promise.setProgressValue(static_cast<int>(n));
            return !promise.isCanceled();
        });
        if (!promise.isCanceled()) promise.addResult(std::move(result));
    });
    future_ = QFuture<void>(f);
    watcher->setFuture(f);
}
