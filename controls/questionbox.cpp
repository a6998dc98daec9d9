/*
 * Asks a modal question and returns which button answered it. AskQuestion fills a box laid out for
 * two lines and two buttons, closing up the space of whatever is absent. The handlers record the
 * answer in choice_, and it is read through Choice() after ShowModal.
 */
#include "questionbox.h"

#include "strutil.h"

namespace {
// The outer width of a form with a fixed single border: the client plus 3 pixels each side.
constexpr int kBorder = 3;
}  // namespace

QuestionBox::QuestionBox(QWidget* owner) : TForm(owner) {
    SetClientSize(258, 97);
    SetBorder(bsSingle, biSystemMenu);
    QWidget* c = Client();
    ui_.topGap = new TPanel(c, 0, 0, 258, 12);
    ui_.line1 = new TPanel(c, 0, 12, 258, 20);
    ui_.line2 = new TPanel(c, 0, 32, 258, 20);
    for (TPanel* p : {ui_.topGap, ui_.line1, ui_.line2}) p->BevelOuter = bvNone;
    ui_.first = new TButton(c, 40, 64, 75, 20, "");
    ui_.second = new TButton(c, 144, 64, 75, 20, "");
    for (TButton* b : {ui_.first, ui_.second}) b->setAutoDefault(true);  // Enter presses it
    ui_.first->OnClick = [this] { PressFirst(); };
    ui_.second->OnClick = [this] { PressSecond(); };
    OnClose = [this](TCloseAction& a) { FormClose(a); };
}

void QuestionBox::PressFirst() {
    choice_ = 1;
    Close();
}

void QuestionBox::PressSecond() {
    choice_ = 2;
    Close();
}

void QuestionBox::FormClose(TCloseAction& action) {
    action = caFree;
    // Closing without a button leaves -1 here, which becomes 0; an answer of 1 or 2 is kept.
    if (choice_ == -1) choice_ = 0;
}

int AskQuestion(AnsiString text, AnsiString caption, AnsiString buttons) {
    auto* box = new QuestionBox(nullptr);
    const QuestionBox::Parts& ui = box->Ui();
    box->SetCaption(caption);
    AnsiString parts[3];
    int n = SplitFields(text.c_str(), parts, 3, "|");
    ui.line1->SetCaption(parts[0]);
    // The height of the second line, 20 as constructed, is what a one-line question gives back:
    // the client goes from 97 to 77 and the buttons from y = 64 to 44.
    const int shift = ui.line2->height();
    if (n >= 2) {
        ui.line2->SetCaption(parts[1]);
    } else {
        ui.line2->hide();
        box->SetClientSize(258, 97 - shift);
    }
    // The array is used again for the button captions, so the message parts must already be in
    // their panels.
    int m = SplitFields(buttons.c_str(), parts, 3, "|");
    ui.first->SetCaption(parts[0]);
    if (n < 2) ui.first->move(ui.first->x(), ui.first->y() - shift);
    if (m < 2) {
        ui.second->hide();
        const int outer = 258 + 2 * kBorder;
        // A lone button goes to x = 264 / 2 - 37 = 95, at the height already set for it.
        ui.first->move(outer / 2 - ui.first->width() / 2, ui.first->y());
    } else {
        ui.second->SetCaption(parts[1]);
        if (n < 2) ui.second->move(ui.second->x(), ui.second->y() - shift);
    }
    ui.first->setFocus();
    box->ShowModal();
    return box->Choice();
}
