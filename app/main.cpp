// Вирдан: corrects the heights of two overlapping chromatographic peaks for their mutual
// influence, from a calibration table of two-component mixtures.
#include "forms.h"
#include "unit1.h"

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    try {
        Application->Initialize();
        Application->CreateForm(Form1);
        Form1->show();
        Application->Run();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    delete Form1;
    return 0;
}
