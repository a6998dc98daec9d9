// The one modal question box: one or two message lines and one or two buttons, given as
// texts in which "|" separates the parts.
#pragma once

#include "forms.h"
#include "stdctrls.h"

class QuestionBox : public TForm {
  public:
    explicit QuestionBox(QWidget* owner);
    // The buttons: the choice is 1 or 2, and the box closes.
    void PressFirst();
    void PressSecond();
    void FormClose(TCloseAction& action);
    // 1 or 2 for the button pressed, 0 when the box was closed otherwise, -1 while it is open.
    int Choice() const { return choice_; }

    // A blank strip at the top, the two message lines and the two buttons.
    struct Parts {
        TPanel *topGap = nullptr, *line1 = nullptr, *line2 = nullptr;
        TButton *first = nullptr, *second = nullptr;
    };
    const Parts& Ui() const { return ui_; }

  private:
    Parts ui_;
    int choice_ = -1;
};

// 1 for the first button, 2 for the second, 0 when the box was closed otherwise.
int AskQuestion(AnsiString text, AnsiString caption, AnsiString buttons);
