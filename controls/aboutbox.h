// The about box: a borderless panel with a picture, the program's purpose, the version and
// who maintains it; Escape closes it.
#pragma once

#include "forms.h"
#include "stdctrls.h"

class AboutBox : public TForm {
  public:
    explicit AboutBox(QWidget* owner);
    void FormClose(TCloseAction& action);
    void FormKeyPress(char& key);

    // The raised panel, the picture, the purpose in three lines, the rule under it, the
    // version, and who answers questions in two lines.
    struct Parts {
        TPanel* panel = nullptr;
        TImage* picture = nullptr;
        TLabel* purpose[3] = {};
        TShape* rule = nullptr;
        TLabel* version = nullptr;
        TLabel* contact[2] = {};
    };
    const Parts& Ui() const { return ui_; }

  private:
    Parts ui_;
};

// Two overlapping chromatographic peaks, 65 x 55.
QPixmap PeaksPicture();
