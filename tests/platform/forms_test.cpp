/*
 * Drives forms and controls as a running program would, with clicks, keys and closing, and
 * compares what the platform classes report with the state of the Qt widgets beneath. A modal form
 * or an error box blocks the call that opens it, so OnNextModal has to be set up before that call;
 * its timer then answers from the nested event loop.
 */
#include "forms.h"

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <stdexcept>

#include "gui_helpers.h"
#include "stdctrls.h"

TEST(Forms, FixedClientCaptionAndCentre) {
    TForm f;
    f.SetClientSize(334, 295);
    f.SetCaption(Ansi("Вирдан"));
    EXPECT_EQ(f.Client()->size(), QSize(334, 295));
    EXPECT_EQ(f.windowTitle(), QString("Вирдан"));
    EXPECT_EQ(f.Caption().str(), Ansi("Вирдан").str());
    EXPECT_FALSE(f.windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes keep the user from resizing the window.
    EXPECT_EQ(f.minimumSize(), f.maximumSize());
    // An empty caption: the window shows no title text, not the program's file name that
    // the window system would put in place of an empty title.
    f.SetCaption("");
    EXPECT_EQ(f.Caption().str(), "");
    EXPECT_FALSE(f.windowTitle().isEmpty());
    EXPECT_TRUE(f.windowTitle().trimmed().isEmpty());
    TMainMenu menu;
    TMenuItem top(Ansi("Файл"));
    menu.AddAction(&top);
    f.SetMenu(&menu);
    EXPECT_EQ(f.Client()->size(), QSize(334, 295));  // the menu lies outside the client area
    f.show();
    QRect screen = f.screen()->availableGeometry();
    EXPECT_NEAR(f.frameGeometry().center().x(), screen.center().x(), 2);
}

TEST(Forms, ModalFormAnsweredFromATimerAndFreedOnClose) {
    // A QPointer turns null when its object is deleted, which is how the test sees that the form
    // was freed; a plain pointer would be left dangling.
    QPointer<TForm> f = new TForm;
    f->SetClientSize(100, 50);
    auto* b = new TButton(f->Client(), 10, 10, 60, 20, "OK");
    b->OnClick = [&] {
        // ShowModal returns what ModalResult holds, so the value is set before the form closes.
        f->ModalResult = 7;
        f->Close();
    };
    f->OnClose = [](TCloseAction& a) { a = caFree; };
    OnNextModal([b](QWidget*) { QTest::mouseClick(b, Qt::LeftButton); });
    EXPECT_EQ(f->ShowModal(), 7);
    // The deletion is deferred and no event loop is running at this point, so the pending delete
    // is delivered by hand before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

TEST(Forms, CloseQueryCanRefuseAndEscapeReachesTheForm) {
    TForm f;
    bool allow = false;
    int closes = 0;
    char got = 0;
    // The handler reads allow at each attempt. While it is false, Close returns false, the form
    // stays visible and OnClose is not called.
    f.OnCloseQuery = [&](bool& can) { can = allow; };
    f.OnClose = [&](TCloseAction&) { ++closes; };
    f.OnKeyPress = [&](char& k) { got = k; };
    f.show();
    EXPECT_FALSE(f.Close());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(closes, 0);
    Press(&f, Qt::Key_Escape);
    EXPECT_EQ(got, 27);
    allow = true;
    EXPECT_TRUE(f.Close());
    EXPECT_EQ(closes, 1);
}

TEST(Forms, AnExceptionInAHandlerIsShownAndTheProgramGoesOn) {
    TForm f;
    auto* b = new TButton(f.Client(), 0, 0, 50, 20, "go");
    int runs = 0;
    b->OnClick = [&] {
        ++runs;
        throw std::runtime_error("Floating point division by zero");
    };
    f.show();
    QString shown;
    // The click below does not return until the box is accepted, so shown is already filled when
    // it is compared.
    OnNextModal([&](QWidget* w) {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
            shown = box->text();
            box->accept();
        }
    });
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(shown, "Floating point division by zero");
    // OnNextModal answers one window only. The second click throws again, and without a new answer
    // its box would block the test.
    OnNextModal([](QWidget* w) { static_cast<QDialog*>(w)->accept(); });
    QTest::mouseClick(b, Qt::LeftButton);  // still working
    EXPECT_EQ(runs, 2);
}

TEST(Controls, CaptionsHintsChecksAndStatus) {
    TForm f;
    auto* label = new TLabel(f.Client(), 5, 5, "= ???");
    label->SetCaption(AnsiString("= ") + std::string(40, '9'));
    EXPECT_GE(label->width(), label->sizeHint().width());  // grows with its text
    auto* sb = new TStatusBar(f.Client(), 0, 100, 200, 19);
    sb->SetPanelText(0, Ansi("  Ошибки в калибровке!"));
    EXPECT_EQ(sb->PanelText(0).str(), Ansi("  Ошибки в калибровке!").str());
    auto* speed = new TSpeedButton(f.Client(), 10, 30, 23, 22);
    speed->SetHint(Ansi("Удалить строку"));
    EXPECT_EQ(speed->toolTip(), QString("Удалить строку"));
    // Without a focus policy, a click on the button leaves the keyboard focus where it was.
    EXPECT_EQ(speed->focusPolicy(), Qt::NoFocus);
    TMenuItem item(Ansi("Прямая линия"));
    item.SetChecked(true);
    EXPECT_TRUE(item.Checked());
    int clicks = 0;
    TMenuItem act(Ansi("О программе"), [&] { ++clicks; });
    act.Action()->trigger();
    EXPECT_EQ(clicks, 1);
    TMenuItem sep("-");
    EXPECT_TRUE(sep.Action()->isSeparator());
    // The colour number holds blue, green and red from the high byte down: A8 is blue 168, and the
    // two FA bytes are green 250 and red 250.
    EXPECT_EQ(ToQColor(0x00A8FAFA), QColor(250, 250, 168));
    // clWindow stands for a system colour, so it is looked up in the palette and not split into
    // bytes.
    EXPECT_EQ(ToQColor(clWindow), QApplication::palette().color(QPalette::Base));
}
