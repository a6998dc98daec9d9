/*
 * Carries numbered messages through Qt's event queue, turns key events into single-byte
 * characters, and routes exceptions caught by Guarded to an installable handler.
 */
#include "messages.h"

#include <QCoreApplication>
#include <QKeyEvent>

#include "ansistring.h"

QEvent::Type MessageEvent::Kind() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool PostMessage(HWND wnd, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam) {
    if (!wnd) return false;
    // The event queue owns a posted event and deletes it, so it must come from new.
    QCoreApplication::postEvent(wnd, new MessageEvent(TMessage{msg, wparam, lparam, 0}));
    return true;
}

int KeyCharOf(const QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Backspace:
            return 8;
        case Qt::Key_Tab:
            return 9;
        default:
            break;
    }
    // Tested before the text, since Ctrl+C must give 3 whatever text the event carries.
    if ((e->modifiers() & Qt::ControlModifier) && e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
        return e->key() - Qt::Key_A + 1;
    QString t = e->text();
    if (t.isEmpty()) return kNoChar;
    char32_t cp = t.at(0).unicode();
    if (t.at(0).isHighSurrogate()) return kUnmapped;
    if (cp < 32 || cp == 127) return kNoChar;
    int b = AnsiFromCodePoint(cp);
    return b < 0 ? kUnmapped : b;
}

void (*ExceptionHandler)(const std::exception& e) = nullptr;

void HandleException(const std::exception& e) {
    // A bare throw re-raises the exception being handled, so this must be called from inside a
    // catch block, as Guarded does.
    if (!ExceptionHandler) throw;
    ExceptionHandler(e);
}
