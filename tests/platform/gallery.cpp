// A form holding every control of the platform layer with Russian captions, to look at.
#include <QTimer>

#include "dialogs.h"
#include "forms.h"
#include "grids.h"
#include "stdctrls.h"

int main(int argc, char** argv) {
    // Qt needs the application object before the first widget or pixmap is made.
    TApplication app(argc, argv);
    TForm f;
    f.SetClientSize(360, 300);
    f.SetCaption(Ansi("Проверка элементов"));
    TMainMenu menu;
    // The menus receive pointers to these locals, which stay alive until main returns and so
    // throughout the event loop.
    TMenuItem file(Ansi("Файл")), open(Ansi("Загрузить")), sep("-"), quit(Ansi("Выход"));
    TMenuItem method(Ansi("Метод расчета")), straight(Ansi("Прямая линия"));
    TMenuItem about(Ansi("О программе"));
    straight.SetChecked(true);
    menu.AddSubmenu(&file, {&open, &sep, &quit});
    menu.AddSubmenu(&method, {&straight});
    menu.AddAction(&about);
    f.SetMenu(&menu);
    QWidget* c = f.Client();
    auto* bar = new TToolBar(c, 360, 29);
    auto* sb = new TSpeedButton(bar, 12, 2, 23, 22);
    QPixmap pm(17, 15);
    pm.fill(Qt::darkBlue);
    sb->SetGlyph(pm);
    sb->SetHint(Ansi("Удалить строку"));
    // The box starts at 29, directly below the tool bar, which is 29 pixels high.
    auto* box = new TGroupBox(c, 0, 29, 360, 110, Ansi("Калибровка"));
    auto* grid = new TDrawGrid(box);
    // The grid is given no geometry of its own; the alignment makes it fill the group box.
    SetAlign(grid, alClient);
    new TLabel(c, 10, 150, Ansi("Высота пика H1"));
    auto* edit = new TEdit(c);
    edit->setGeometry(110, 146, 89, 21);
    edit->SetText(Ansi("Ёлка, щука, ЖЭК"));
    new TButton(c, 220, 145, 65, 25, Ansi("Расчет"));
    auto* panel = new TPanel(c, 10, 180, 200, 30);
    panel->BevelInner = bvRaised;
    panel->SetCaption(Ansi("Сохранить результаты ?"));
    auto* img = new TImage(c, 220, 180, 40, 30);
    QPixmap pic(40, 30);
    pic.fill(Qt::darkGreen);
    img->SetPicture(pic);
    new TShape(c, 10, 220, 200, 1);
    // 281 plus the height of 19 gives 300, the bottom of the client area.
    auto* status = new TStatusBar(c, 0, 281, 360, 19);
    status->SetPanelText(0, Ansi("  Отношение концентраций выходит за границы!"));
    f.show();
    // An optional argument is the time in milliseconds after which the program quits by itself.
    // Text that is not a number counts as 0 and ends it as soon as the loop runs.
    if (argc > 1) QTimer::singleShot(std::atoi(argv[1]), &app, &QApplication::quit);
    return app.exec();
}
