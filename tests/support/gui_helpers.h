// Helpers for driving real windows in tests: answering a modal window from a timer, typing
// Cyrillic, and a temporary working directory.
#pragma once

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <string>

// Answers the next popup menu from inside its own event loop: closes it and triggers its first
// action, whose text `chosen` gets ("<no menu>" until a menu shows). The timer lives with the
// caller.
inline void PickFirstMenuAction(QTimer& pick, std::string& chosen) {
    chosen = "<no menu>";
    QObject::connect(&pick, &QTimer::timeout, [&pick, &chosen] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        pick.stop();
        QAction* first = menu->actions().value(0);
        chosen = first ? first->text().toStdString() : "<empty>";
        menu->close();
        if (first) first->trigger();
    });
    pick.start(10);
}

// Runs act on the next modal window that opens, from the event loop. If none opens within
// twenty seconds the helper gives up, so a test fails instead of hanging.
inline void OnNextModal(std::function<void(QWidget*)> act, QWidget* notThis = nullptr,
                        int intervalMs = 20) {
    auto* timer = new QTimer;
    auto* waited = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, waited, act, notThis, intervalMs] {
        QWidget* w = QApplication::activeModalWidget();
        if (w && w != notThis && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            delete waited;
            act(w);
        } else if ((*waited += intervalMs) > 20000) {
            timer->stop();
            timer->deleteLater();
            delete waited;
        }
    });
    timer->start(intervalMs);
}

inline void TypeText(QWidget* w, const QString& text) {
    for (QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void Press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w, key, mods);
}

// Each test runs in a directory of its own, as the program looks for its files in the
// current directory.
class ScopedWorkDir {
  public:
    ScopedWorkDir() : old_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~ScopedWorkDir() { QDir::setCurrent(old_); }
    QString Path(const QString& name = {}) const {
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }
    std::string File(const QString& name) const { return Path(name).toStdString(); }

  private:
    QTemporaryDir dir_;
    QString old_;
};
