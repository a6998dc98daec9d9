// The about box: a borderless panel with a picture, the program's purpose, the version and
// who maintains it; Escape closes it.
#pragma once

#include "forms.h"
#include "stdctrls.h"

class TForm2 : public TForm {
  public:
    explicit TForm2(QWidget* owner);
    void FormClose(TCloseAction& action);
    void FormKeyPress(char& key);

    TPanel* Panel1;
    TImage* Image1;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TShape* Shape1;
};

extern TForm2* Form2;

// Two overlapping chromatographic peaks, 65 x 55.
QPixmap PeaksPicture();
