// The one modal question box: one or two message lines and one or two buttons, given as
// texts in which "|" separates the parts.
#pragma once

#include "forms.h"
#include "stdctrls.h"

class TMessag1 : public TForm {
  public:
    explicit TMessag1(QWidget* owner);
    void Button1Click();
    void Button2Click();
    void FormClose(TCloseAction& action);

    TPanel* Panel1;
    TPanel* Panel2;
    TPanel* Panel3;
    TButton* Button1;
    TButton* Button2;
    int Choice = -1;
};

extern TMessag1* Messag1;

// 1 for the first button, 2 for the second, 0 when the box was closed otherwise.
int MessQuery(AnsiString text, AnsiString caption, AnsiString buttons);
