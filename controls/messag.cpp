/*
 * Shows a modal question and returns the answer as a number. MessQuery builds a box laid out for
 * two lines and two buttons, then hides and moves what the texts do not need. The button handlers
 * and FormClose leave the answer in Choice, which is read once ShowModal returns.
 */
#include "messag.h"

#include "strutil.h"

TMessag1* Messag1 = nullptr;

namespace {
// The outer width of a form with a fixed single border: the client plus 3 pixels each side.
constexpr int kBorder = 3;
}  // namespace

TMessag1::TMessag1(QWidget* owner) : TForm(owner) {
    SetClientSize(258, 97);
    SetBorder(bsSingle, biSystemMenu);
    QWidget* c = Client();
    Panel1 = new TPanel(c, 0, 0, 258, 12);
    Panel1->BevelOuter = bvNone;
    Panel2 = new TPanel(c, 0, 12, 258, 20);
    Panel2->BevelOuter = bvNone;
    Panel3 = new TPanel(c, 0, 32, 258, 20);
    Panel3->BevelOuter = bvNone;
    Button1 = new TButton(c, 40, 64, 75, 20, "");
    Button2 = new TButton(c, 144, 64, 75, 20, "");
    for (TButton* b : {Button1, Button2}) b->setAutoDefault(true);  // Enter presses it
    Button1->OnClick = [this] { Button1Click(); };
    Button2->OnClick = [this] { Button2Click(); };
    OnClose = [this](TCloseAction& a) { FormClose(a); };
    Choice = -1;
}

void TMessag1::Button1Click() {
    Choice = 1;
    Close();
}

void TMessag1::Button2Click() {
    Choice = 2;
    Close();
}

void TMessag1::FormClose(TCloseAction& action) {
    action = caFree;
    // Only an unanswered box, still at -1, becomes 0; a button has stored its 1 or 2 before
    // calling Close.
    if (Choice == -1) Choice = 0;
}

int MessQuery(AnsiString text, AnsiString caption, AnsiString buttons) {
    Messag1 = new TMessag1(nullptr);
    TMessag1* box = Messag1;
    box->SetCaption(caption);
    AnsiString parts[3];
    int n = SplitFields(text.c_str(), parts, 3, "|");
    box->Panel2->SetCaption(parts[0]);
    const int shift = box->Panel3->height();
    if (n >= 2) {
        box->Panel3->SetCaption(parts[1]);
    } else {
        box->Panel3->hide();
        // With one line the client shrinks from 97 to 77, and the buttons move up by the same 20,
        // from 64 to 44.
        box->SetClientSize(258, 97 - shift);
    }
    int m = SplitFields(buttons.c_str(), parts, 3, "|");
    box->Button1->SetCaption(parts[0]);
    if (n < 2) box->Button1->move(box->Button1->x(), box->Button1->y() - shift);
    if (m < 2) {
        box->Button2->hide();
        const int outer = 258 + 2 * kBorder;
        // Centred on the outer width: 264 / 2 - 37 = 95. The y is read back, so the upward shift
        // made above is kept.
        box->Button1->move(outer / 2 - box->Button1->width() / 2, box->Button1->y());
    } else {
        box->Button2->SetCaption(parts[1]);
        if (n < 2) box->Button2->move(box->Button2->x(), box->Button2->y() - shift);
    }
    box->Button1->setFocus();
    box->ShowModal();
    int choice = box->Choice;
    // Cleared only while it still points to this box; a later query may have put its own there.
    if (Messag1 == box) Messag1 = nullptr;
    return choice;
}
