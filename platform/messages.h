// Window messages by number: the record, posting one to a control for later delivery from
// the event loop, and the translation of key events into one Windows-1251 character.
#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <exception>

class QKeyEvent;

using HWND = QWidget*;

struct TMessage {
    unsigned Msg = 0;
    std::uintptr_t WParam = 0;
    std::intptr_t LParam = 0;
    std::intptr_t Result = 0;
};

constexpr unsigned WM_SETFOCUS = 7;
constexpr unsigned WM_KILLFOCUS = 8;
constexpr unsigned WM_USER = 0x400;

class MessageEvent : public QEvent {
  public:
    explicit MessageEvent(const TMessage& m) : QEvent(Kind()), message(m) {}
    static QEvent::Type Kind();
    TMessage message;
};

// Delivered later by the event loop to the control's Dispatch; dropped if the control is
// gone by then.
bool PostMessage(HWND wnd, unsigned msg, std::uintptr_t wparam, std::intptr_t lparam);

// The character a key event types: 0..255 in Windows-1251 (Enter 13, Escape 27, Backspace 8,
// Tab 9, Ctrl+letter 1..26); kNoChar for keys that type nothing (arrows, function keys);
// kUnmapped for a character that Windows-1251 lacks.
constexpr int kNoChar = -1;
constexpr int kUnmapped = -2;
int KeyCharOf(const QKeyEvent* e);

// Where an exception that escapes an event handler goes: the application object shows it.
// Handlers are guarded here so that no exception crosses Qt's own frames.
void HandleException(const std::exception& e);
extern void (*ExceptionHandler)(const std::exception& e);
template <class F>
void Guarded(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        HandleException(e);
    }
}
