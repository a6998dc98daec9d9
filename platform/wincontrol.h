// The part of a windowed control that the system's classes override: message dispatch by
// number (focus gained and lost arrive as messages 7 and 8, posted messages from the event
// loop) and typed characters through KeyPress(char&).
#pragma once

#include <QFocusEvent>
#include <QKeyEvent>

#include "ansistring.h"
#include "messages.h"

template <class QBase>
class TWinControl : public QBase {
  public:
    using QBase::QBase;

    HWND Handle() { return this; }

    // Handles a TMessage*. What a descendant does not handle ends here: the focus messages
    // get Qt's own focus handling, anything else is ignored.
    virtual void Dispatch(void* message) {
        auto* m = static_cast<TMessage*>(message);
        if (m->Msg == WM_SETFOCUS && focusEvent_) QBase::focusInEvent(focusEvent_);
        if (m->Msg == WM_KILLFOCUS && focusEvent_) QBase::focusOutEvent(focusEvent_);
    }

    // A typed character; setting it to 0 swallows the key.
    virtual void KeyPress(char& /*key*/) {}

  protected:
    bool event(QEvent* e) override {
        bool handled = true;
        Guarded([&] {
            if (e->type() == MessageEvent::Kind())
                Dispatch(&static_cast<MessageEvent*>(e)->message);
            else
                handled = QBase::event(e);
        });
        return handled;
    }

    // A popup menu (the menu bar's, a context menu) and the menu bar's keyboard mode borrow
    // the keyboard for a while; the control keeps its focus, so it hears of neither the loss
    // nor the return.
    static bool Borrowed(const QFocusEvent* e) {
        return e->reason() == Qt::PopupFocusReason || e->reason() == Qt::MenuBarFocusReason;
    }
    void focusInEvent(QFocusEvent* e) override {
        if (Borrowed(e))
            QBase::focusInEvent(e);
        else
            DispatchFocus(e, WM_SETFOCUS);
    }
    void focusOutEvent(QFocusEvent* e) override {
        if (Borrowed(e))
            QBase::focusOutEvent(e);
        else
            DispatchFocus(e, WM_KILLFOCUS);
    }

    void keyPressEvent(QKeyEvent* e) override {
        int code = KeyCharOf(e);
        if (code == kUnmapped) {
            e->accept();
            return;
        }
        // Tab moves the focus first, as the platform's dialog keys do; only a control that
        // keeps it sees it as the character 9.
        if (code == kNoChar) {
            QBase::keyPressEvent(e);
            return;
        }
        char k = static_cast<char>(code);
        KeyPress(k);
        if (k == 0) {
            e->accept();
            return;
        }
        if (k == static_cast<char>(code)) {
            QBase::keyPressEvent(e);
            return;
        }
        // The handler typed another character instead.
        QKeyEvent other(e->type(), Qt::Key_unknown, Qt::NoModifier,
                        QString(QChar(static_cast<char16_t>(CodePointFromAnsi(k)))));
        QBase::keyPressEvent(&other);
    }

  private:
    void DispatchFocus(QFocusEvent* e, unsigned msg) {
        focusEvent_ = e;
        TMessage m{msg, 0, 0, 0};
        Dispatch(&m);
        focusEvent_ = nullptr;
    }
    QFocusEvent* focusEvent_ = nullptr;
};
