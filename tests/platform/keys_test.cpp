// Typed characters, focus and posted messages reaching the controls as the system's
// classes expect them.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QTest>
#include <vector>

#include "gui_helpers.h"
#include "messages.h"
#include "stdctrls.h"

namespace {
// An edit that logs each key and message before the base class acts on it, and can refuse one
// chosen key.
class Recorder : public TEdit {
  public:
    using TEdit::TEdit;
    std::vector<int> keys;
    std::vector<unsigned> messages;
    // The value -1 equals none of the keys typed in these tests, so nothing is refused until a
    // test sets another.
    char refuse = -1;
    void KeyPress(char& key) override {
        // Going through unsigned char keeps codes above 127 positive where char is signed: 0xC6 is
        // logged as 198, not -58.
        keys.push_back(static_cast<unsigned char>(key));
        // The key is passed by reference, and zero tells the caller to drop it. It was logged
        // first, so a refused key still appears in the list.
        if (key == refuse) key = 0;
    }
    void Dispatch(void* m) override {
        auto* msg = static_cast<TMessage*>(m);
        messages.push_back(msg->Msg);
        TEdit::Dispatch(m);  // unhandled: the base behaviour
    }
};

struct Window {
    QWidget w;
    Recorder* edit = new Recorder(&w);
    // Gives the focus somewhere to go when it leaves the recorder.
    QLineEdit* other = new QLineEdit(&w);
    Window() {
        other->move(0, 40);
        w.show();
        edit->setFocus();
        QApplication::processEvents();
    }
};
}  // namespace

TEST(Keys, TypedCharactersArriveAsWindows1251Bytes) {
    Window win;
    TypeText(win.edit, "aЖё1");
    Press(win.edit, Qt::Key_Return);
    Press(win.edit, Qt::Key_Escape);
    Press(win.edit, Qt::Key_Backspace);
    Press(win.edit, Qt::Key_V, Qt::ControlModifier);
    Press(win.edit, Qt::Key_Left);  // types nothing
    TypeText(win.edit, "日");       // no Windows-1251 code: reaches nobody
    // Ctrl+V arrives as 22, since V is the 22nd letter, just as Return, Escape and Backspace
    // arrive as 13, 27 and 8.
    std::vector<int> want = {'a', 0xC6, 0xB8, '1', 13, 27, 8, 22};
    EXPECT_EQ(win.edit->keys, want);
    // Backspace took away the 1. Ctrl+V is let through here, so the result depends on a clipboard
    // without text.
    EXPECT_EQ(win.edit->text(), QString("aЖё"));
}

TEST(Keys, AKeySetToZeroIsSwallowedPasteIncluded) {
    Window win;
    QApplication::clipboard()->setText("pasted");
    win.edit->refuse = 22;
    Press(win.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(win.edit->text(), "");
    win.edit->refuse = 'x';
    TypeText(win.edit, "axb");
    EXPECT_EQ(win.edit->text(), "ab");
    win.edit->refuse = -1;
    Press(win.edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(win.edit->text(), "abpasted");
}

TEST(Messages, FocusArrivesAsSevenAndEightAndPostedMessagesLater) {
    Window win;
    // The constructor of Window has already moved the focus, so what that logged is dropped first.
    win.edit->messages.clear();
    win.other->setFocus();
    QApplication::processEvents();
    win.edit->setFocus();
    QApplication::processEvents();
    // Losing the focus gives 8, and getting it back gives 7.
    EXPECT_EQ(win.edit->messages, (std::vector<unsigned>{8, 7}));
    EXPECT_TRUE(win.edit->hasFocus());  // the base still took the focus

    win.edit->messages.clear();
    PostMessage(win.edit->Handle(), 1040, 0, 0);
    // PostMessage only queues the message; Dispatch sees it once the event loop runs.
    EXPECT_TRUE(win.edit->messages.empty());
    QApplication::processEvents();
    EXPECT_EQ(win.edit->messages, (std::vector<unsigned>{1040}));

    // A message posted to a control that is gone before the loop delivers it reaches nobody;
    // one posted beside it to a living control still arrives.
    struct Counter : QObject {
        int delivered = 0;
        // Installed on the application, the filter sees an event before its receiver does, and
        // returning false lets it travel on.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == MessageEvent::Kind()) ++delivered;
            return false;
        }
    } counter;
    qApp->installEventFilter(&counter);
    auto* gone = new Recorder(&win.w);
    PostMessage(gone->Handle(), 1040, 0, 0);
    PostMessage(win.edit->Handle(), 1040, 0, 0);
    win.edit->messages.clear();
    delete gone;
    QApplication::processEvents();
    qApp->removeEventFilter(&counter);
    // Two messages were posted, but deleting the first receiver discards the one queued for it.
    EXPECT_EQ(counter.delivered, 1);
    EXPECT_EQ(win.edit->messages, (std::vector<unsigned>{1040}));
}
